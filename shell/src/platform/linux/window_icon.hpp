// The Linux window icon: the artwork the application links in, shown on X11 windows.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <optional>
#include <span>

#include "shell/image.hpp"

namespace shell::platform::gtk {

// A PNG decoded into RGBA; nullopt when `png` is empty or does not decode.
[[nodiscard]] std::optional<Image> decode_png(std::span<const std::uint8_t> png);

// Shows `icon` as the window's icon. GTK 4 takes icons only from an icon theme, so on X11 the
// image goes straight into the window's _NET_WM_ICON property once the window has its X
// window; other display backends keep their default.
void set_window_icon(GtkWindow* window, const Image& icon);

}  // namespace shell::platform::gtk
