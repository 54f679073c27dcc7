#include "main_window.hpp"

#include <string>

#include "navigation_policy.hpp"
#include "shell/fatal.hpp"
#include "shell/window.hpp"

namespace vornak {

url::Url parse_start_url(std::string_view text) {
  auto parsed = url::parse(text);
  if (!parsed) {
    shell::fatal("START_URL válida: " + std::string(parsed.error().description()));
  }
  return std::move(*parsed);
}

shell::Result<void> create_main_window(shell::App& app) {
  auto start = parse_start_url(START_URL);
  shell::WindowBuilder builder(app, "main", shell::ExternalUrl{std::move(start)});
  builder.title("Vornak Pro Desktop")
      .inner_size(1320.0, 860.0)
      .min_inner_size(1040.0, 680.0)
      .on_navigation(&guard_navigation)
      // Script dialogs, credentials, downloads, permissions: the service anywhere, a partner
      // as the top document only.
      .classify_origins(&classify_origin);
  auto window = std::move(builder).build();
  if (!window) return std::unexpected(window.error());
  // The shell owns the window from here on and finds it by its label.
  return {};
}

}  // namespace vornak
