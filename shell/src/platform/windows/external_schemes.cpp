#include "external_schemes.hpp"

#include <string>

#include "com.hpp"
#include "core/trust.hpp"
#include "shell/opener.hpp"
#include "text.hpp"
#include "url/url.hpp"
#include "window.hpp"

namespace shell::platform::win32 {
namespace {

// Whether the document that asked may have its protocol go to the engine (and its prompt).
// The engine names the asking origin but not its frame: an origin other than the top
// document's asks from a frame. An empty origin (not asked for by a document) is trusted by
// nobody.
bool trusted_initiator(const TopLevelWindow& window, wv2::ICoreWebView2* view,
                       const std::string& origin) {
  if (origin.empty() || view == nullptr) return false;
  const std::string top = to_utf8(read_string(view, &wv2::ICoreWebView2::get_Source));
  return core::may_launch_external(core::classify_source(window.classify_origin(), origin),
                                   core::position_by_origin(origin, top));
}

}  // namespace

void install_external_scheme_handling(wv2::ICoreWebView2* view, TopLevelWindow& window,
                                      EventRegistrations& events) {
  auto launching = ComPtr<wv2::ICoreWebView2>::retain(view).query<wv2::ICoreWebView2_18>();
  if (!launching) return;
  events.add(
      launching.get(), &wv2::ICoreWebView2_18::add_LaunchingExternalUriScheme,
      &wv2::ICoreWebView2_18::remove_LaunchingExternalUriScheme,
      make_handler<wv2::ICoreWebView2LaunchingExternalUriSchemeEventHandler>(
          [&window](wv2::ICoreWebView2* sender,
                    wv2::ICoreWebView2LaunchingExternalUriSchemeEventArgs* args) {
            if (args == nullptr) return S_OK;
            const std::string origin = to_utf8(read_string(
                args,
                &wv2::ICoreWebView2LaunchingExternalUriSchemeEventArgs::get_InitiatingOrigin));
            if (trusted_initiator(window, sender, origin)) return S_OK;
            args->put_Cancel(TRUE);
            auto target = url::parse(to_utf8(read_string(
                args, &wv2::ICoreWebView2LaunchingExternalUriSchemeEventArgs::get_Uri)));
            if (target && opener::hands_over(*target)) {
              // After the handler has returned: the system may show its own window.
              window.run_later([address = std::move(*target)] { (void)opener::open_url(address); });
            }
            return S_OK;
          }));
}

}  // namespace shell::platform::win32
