// The platform's default window icon.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "shell/image.hpp"

namespace shell {

// The icon given to every window created without one of its own; nullopt when the platform
// cannot make it (not an error: such windows keep the system's default). On Linux it is
// `png_artwork`, the program's artwork linked in as data, decoded; Windows shows the
// executable's own icon group, which the system scales to the size it needs, and reads no
// artwork.
[[nodiscard]] std::optional<Image> default_window_icon(std::span<const std::uint8_t> png_artwork);

}  // namespace shell
