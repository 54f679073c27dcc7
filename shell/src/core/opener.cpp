/*
 * Hands addresses to the system's default programs, but only those with a listed scheme. Pages get
 * here through the commands that the service registers at initialization, and native code can call
 * open_url directly; both meet the same scheme check.
 */
#include "shell/opener.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/handover_text.hpp"
#include "core/link_click_script.hpp"
#include "core/opener_commands.hpp"
#include "platform/platform.hpp"
#include "shell/app.hpp"

namespace shell::opener {

namespace {

// Without the colon, unlike the click script's own list. Change both together: a scheme only the
// script knew would have its click cancelled and then be refused here.
constexpr std::array<std::string_view, 4> kHandedOverSchemes = {"http", "https", "mailto", "tel"};

class OpenerService final : public Service {
 public:
  explicit OpenerService(bool link_clicks) : link_clicks_(link_clicks) {}
  [[nodiscard]] std::string_view name() const override { return kServiceName; }
  Result<void> initialize(App& app) override {
    for (auto& command : core::opener_page_commands()) {
      app.backend().add_page_command(kServiceName, command.operation, std::move(command.handler));
    }
    // Optional, and of use only with the commands above, since the script sends its clicks to
    // open-url.
    if (link_clicks_) app.add_page_script(core::link_click_script());
    return {};
  }

 private:
  bool link_clicks_;
};

}  // namespace

bool hands_over(const url::Url& url) noexcept {
  return std::ranges::find(kHandedOverSchemes, url.scheme()) != kHandedOverSchemes.end();
}

Result<void> open_url(const url::Url& url) {
  // Anything else (file:, smb:, custom schemes, one-letter "C:" schemes) could make the desktop
  // open a local file or start another program on a page's request.
  if (!hands_over(url)) {
    return fail("the opener hands only http, https, mailto and tel addresses to the system");
  }
  return platform::open_with_default_handler(core::handover_text(url));
}

std::unique_ptr<Service> service(bool link_clicks) {
  return std::make_unique<OpenerService>(link_clicks);
}

}  // namespace shell::opener
