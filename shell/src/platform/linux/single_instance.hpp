// One running copy per user session: the first start owns the application's name on the
// session bus; a later start only asks that copy to bring its window forward, and ends.
#pragma once

#include <gtk/gtk.h>

namespace shell::platform::gtk {

// Registers `application` (made without G_APPLICATION_NON_UNIQUE) on the session bus. true
// when another process already runs it: this one must open no window and no web engine, and
// g_application_run then only asks that process to activate, and returns 0. With no session
// bus, or when registering fails, every start runs on its own (false), and nothing is said.
[[nodiscard]] bool runs_elsewhere(GtkApplication* application);

// What the running copy does when a later start asks it to activate: each of its windows comes
// to the front, restored if minimised. Called from "activate", where GTK has taken the
// activation token (Wayland) or startup id (X11) the later start sent, so that the desktop lets
// the window take the focus.
void bring_windows_forward(GtkApplication* application);

}  // namespace shell::platform::gtk
