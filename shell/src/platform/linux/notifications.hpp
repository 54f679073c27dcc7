// Desktop notifications of a web view: the engine shows them on the desktop's notification
// service; a click on one brings its window to the front.
#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

namespace shell::platform::gtk {

void present_window_on_notification_click(WebKitWebView* view, GtkWindow* window);

}  // namespace shell::platform::gtk
