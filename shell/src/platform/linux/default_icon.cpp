// The default window icon on Linux: the artwork the program links in, decoded.
#include "platform/linux/window_icon.hpp"
#include "platform/platform.hpp"

namespace shell::platform {

std::optional<Image> default_window_icon(std::span<const std::uint8_t> png_artwork) {
  return gtk::decode_png(png_artwork);
}

}  // namespace shell::platform
