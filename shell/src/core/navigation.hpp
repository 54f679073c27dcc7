// The platform-neutral half of the navigation hook: what a backend does with the text of a
// top-level navigation's target.
#pragma once

#include <string_view>

#include "shell/window.hpp"

namespace shell::core {

// true: the navigation goes ahead. A target that does not parse as an absolute URL, and a
// data: target, are cancelled without calling the hook (so nothing is handed over); every
// navigation of a view without a hook goes ahead.
[[nodiscard]] bool allow_top_level_navigation(const NavigationHook& hook, std::string_view target);

}  // namespace shell::core
