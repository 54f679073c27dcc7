// The in-window notice of a saved download: its name, "Abrir" (opens the file with its
// default application; only for content that cannot run, see download_notice.cpp) and "Mostrar en
// la carpeta" (opens the Downloads folder). It goes when the user closes it or uses one of its
// buttons, or by itself after ten seconds in which its window was active and the pointer was not
// over it. Shown in the window, not as a desktop notification, because it must reach the user with
// or without a notification service or session bus.
#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <filesystem>

namespace shell::platform::gtk {

// The view with room for its notices over it: put this in the window instead of the view.
[[nodiscard]] GtkWidget* with_download_notices(WebKitWebView* view);

// Announces `saved` over `view`; nothing when the view was not given room for notices.
void announce_download(WebKitWebView* view, const std::filesystem::path& saved);

}  // namespace shell::platform::gtk
