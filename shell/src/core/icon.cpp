/*
 * Passes the PNG bytes and the result straight through to the platform layer.
 */
#include "shell/icon.hpp"

#include "platform/platform.hpp"

namespace shell {

std::optional<Image> default_window_icon(std::span<const std::uint8_t> png_artwork) {
  return platform::default_window_icon(png_artwork);
}

}  // namespace shell
