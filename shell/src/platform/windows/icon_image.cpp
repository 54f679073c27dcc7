/*
 * Converts between system icons and the shell's RGBA images in both directions, each time through
 * 32-bit pixel rows stored top to bottom in blue, green, red, alpha order. Reading an icon copies
 * its colour bitmap out, settles the alpha values and then swaps red and blue. Building one fills
 * a new bitmap in the system's order and pairs it with a mask. The functions share no state, and a
 * failed step yields an empty result instead of a partial image.
 */
#include "icon_image.hpp"

#include <cstdint>
#include <utility>
#include <vector>

namespace shell::platform::win32 {
namespace {

BITMAPINFO top_down_32bpp(LONG width, LONG height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // negative: rows top to bottom
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// The bitmap's pixels as 32-bit BGRA, or an empty vector.
std::vector<std::uint8_t> read_bgra(HDC dc, HBITMAP bitmap, LONG width, LONG height) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  BITMAPINFO info = top_down_32bpp(width, height);
  // GetDIBits returns the number of rows it copied, so anything but the full height counts as
  // failure and a half-filled buffer is never handed back.
  if (GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS) !=
      height) {
    pixels.clear();
  }
  return pixels;
}

}  // namespace

std::optional<Image> image_from_icon(HICON icon) {
  ICONINFO parts{};
  if (!GetIconInfo(icon, &parts)) return std::nullopt;
  // GetIconInfo hands over both bitmaps; they are released with the owners.
  UniqueBitmap color(parts.hbmColor);
  UniqueBitmap mask(parts.hbmMask);
  if (!color) return std::nullopt;  // monochrome icon: not a default window icon

  BITMAP geometry{};
  if (GetObjectW(color.get(), sizeof geometry, &geometry) != sizeof geometry) return std::nullopt;
  const LONG width = geometry.bmWidth, height = geometry.bmHeight;
  if (width <= 0 || height <= 0) return std::nullopt;

  UniqueDc dc(CreateCompatibleDC(nullptr));
  if (!dc) return std::nullopt;
  std::vector<std::uint8_t> pixels = read_bgra(dc.get(), color.get(), width, height);
  if (pixels.empty()) return std::nullopt;

  const std::size_t count = static_cast<std::size_t>(width) * height;
  bool has_alpha = false;
  // The scan ends at the first pixel with non-zero alpha; only when every alpha byte is zero does
  // the mask decide transparency.
  for (std::size_t i = 0; i < count && !has_alpha; ++i) has_alpha = pixels[i * 4 + 3] != 0;
  if (!has_alpha) {
    // No alpha channel: a set mask bit marks a transparent pixel.
    std::vector<std::uint8_t> mask_pixels;
    if (mask) mask_pixels = read_bgra(dc.get(), mask.get(), width, height);
    for (std::size_t i = 0; i < count; ++i) {
      // Read at 32 bits, a set mask bit comes out white, so testing the pixel's first byte is
      // enough. Without mask pixels the icon becomes fully opaque.
      const bool transparent = !mask_pixels.empty() && mask_pixels[i * 4] != 0;
      pixels[i * 4 + 3] = transparent ? 0 : 255;
    }
  }

  Image image;
  image.width = static_cast<std::uint32_t>(width);
  image.height = static_cast<std::uint32_t>(height);
  image.rgba = std::move(pixels);
  // Bytes 10, 20, 30, 255 become 30, 20, 10, 255: blue and red trade places, green and alpha stay.
  for (std::size_t i = 0; i < count; ++i) std::swap(image.rgba[i * 4], image.rgba[i * 4 + 2]);
  return image;
}

UniqueIcon icon_from_image(const Image& image) {
  constexpr std::uint32_t kLargest = 4096;
  // The byte count must match exactly: a 2 by 3 image needs 24 bytes. The copy loop below relies
  // on this to stay inside both buffers.
  if (image.width == 0 || image.height == 0 || image.width > kLargest || image.height > kLargest ||
      image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
    return nullptr;
  }
  const auto width = static_cast<LONG>(image.width), height = static_cast<LONG>(image.height);

  BITMAPINFO info = top_down_32bpp(width, height);
  void* bits = nullptr;
  UniqueBitmap color(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!color || bits == nullptr) return nullptr;
  auto* out = static_cast<std::uint8_t*>(bits);
  for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
    out[i] = image.rgba[i + 2];
    out[i + 1] = image.rgba[i + 1];
    out[i + 2] = image.rgba[i];
    out[i + 3] = image.rgba[i + 3];
  }
  // With a 32-bit colour bitmap the alpha channel decides; the mask only has to exist.
  UniqueBitmap mask(CreateBitmap(width, height, 1, 1, nullptr));
  if (!mask) return nullptr;

  // CreateIconIndirect copies both bitmaps, so the owners here still release theirs on return.
  ICONINFO parts{};
  parts.fIcon = TRUE;
  parts.hbmColor = color.get();
  parts.hbmMask = mask.get();
  return UniqueIcon(CreateIconIndirect(&parts));
}

}  // namespace shell::platform::win32
