// The platform's default window icon.
#pragma once

#include <optional>

#include "shell/image.hpp"

namespace shell {

// The icon given to every window created without one of its own; nullopt when the platform
// cannot make it (not an error: such windows keep the system's default).
[[nodiscard]] std::optional<Image> default_window_icon();

}  // namespace shell
