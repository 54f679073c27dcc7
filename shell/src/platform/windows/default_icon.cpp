// The default window icon, made from the executable's own icon group.
#include "../platform.hpp"
#include "core/icon_size.hpp"
#include "icon_image.hpp"

namespace shell::platform {
namespace {

// The icon group every window shows unless it brings an icon of its own.
constexpr WORD kIconGroup = 32512;

int icon_metric(int index) {
  return core::icon_size_or_fallback(GetSystemMetrics(index));
}

}  // namespace

std::optional<Image> default_window_icon(std::span<const std::uint8_t> /*png_artwork*/) {
  const int width = icon_metric(SM_CXICON), height = icon_metric(SM_CYICON);
  // The system picks the group's best image for the size: at 32 x 32 the 32-pixel image,
  // unscaled.
  win32::UniqueIcon icon(
      static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kIconGroup),
                                    IMAGE_ICON, width, height, LR_DEFAULTCOLOR)));
  if (!icon) return std::nullopt;
  return win32::image_from_icon(icon.get());
}

}  // namespace shell::platform
