// The shell's table of keys and mouse buttons (core/shortcuts.hpp) wired into a GTK window:
// the window sees every key before the page does, takes the ones in the table, and lets all
// others through to the page.
#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "core/shortcuts.hpp"

namespace shell::platform::gtk {

using ActionHandler = std::function<void(core::Action)>;

// `run` is called on the main thread for each shortcut (keys, mouse buttons, Ctrl+wheel
// anywhere in `window`); it must not throw. The handler lives as long as `window`.
void install_shortcuts(GtkWindow* window, ActionHandler run);

}  // namespace shell::platform::gtk
