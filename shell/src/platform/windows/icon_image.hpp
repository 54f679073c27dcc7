// Converting between icons of the system and the shell's RGBA images.
#pragma once

#include <optional>

#include "handles.hpp"
#include "shell/image.hpp"

namespace shell::platform::win32 {

// The icon's pixels as RGBA, rows top to bottom. Icons without an alpha channel take their
// transparency from the mask. nullopt when the bitmaps cannot be read.
std::optional<Image> image_from_icon(HICON icon);

// A colour icon with the image's pixels and alpha; nullptr when the image is empty or
// malformed or the system cannot make the icon.
UniqueIcon icon_from_image(const Image& image);

}  // namespace shell::platform::win32
