// The Linux window icon: the artwork the application links in, shown on X11 windows.
#pragma once

#include <gtk/gtk.h>

#include <optional>

#include "shell/image.hpp"

namespace shell::platform::gtk {

// The artwork decoded into RGBA, or nullopt when the program links in none (the symbols
// shell_window_icon_png and shell_window_icon_png_size, written by the asset embedder) or it
// does not decode.
[[nodiscard]] std::optional<Image> baked_in_window_icon();

// Shows `icon` as the window's icon. GTK 4 takes icons only from an icon theme, so on X11 the
// image goes straight into the window's _NET_WM_ICON property once the window has its X
// window; other display backends keep their default.
void set_window_icon(GtkWindow* window, const Image& icon);

}  // namespace shell::platform::gtk
