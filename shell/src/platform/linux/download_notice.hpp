// The in-window notice of a saved download: its name, "Abrir" (opens the file with its
// default application) and "Mostrar en la carpeta" (opens the Downloads folder), until the
// user closes it. Shown in the window, not as a desktop notification, because it must reach
// the user with or without a notification service or session bus.
#pragma once

#include <webkit/webkit.h>

#include <filesystem>

namespace shell::platform::gtk {

// Announces `saved` in the window of `view`; nothing when the view has no window any more.
void announce_download(WebKitWebView* view, const std::filesystem::path& saved);

}  // namespace shell::platform::gtk
