// The platform-neutral half of the navigation hook: what a backend does with the text of a
// top-level navigation's target.
#pragma once

#include <string_view>

#include "shell/window.hpp"

namespace shell::core {

// true: the navigation goes ahead. A target that does not parse as an absolute URL is
// cancelled without calling the hook; every navigation of a view without a hook goes ahead.
[[nodiscard]] bool allow_top_level_navigation(const NavigationHook& hook, std::string_view target);

// Whether the view's trust check accepts the address a download, a sign-in challenge or a
// permission request comes from. A blob: address is judged by the origin that made it. An
// address that does not parse is refused; without a check every address is accepted.
[[nodiscard]] bool is_trusted(const TrustCheck& check, std::string_view address);

}  // namespace shell::core
