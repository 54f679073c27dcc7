#include "platform/linux/notifications.hpp"

namespace shell::platform::gtk {

namespace {

void on_clicked(WebKitNotification* /*notification*/, gpointer window) noexcept {
  gtk_window_present(GTK_WINDOW(window));
}

gboolean on_show(WebKitWebView* /*view*/, WebKitNotification* notification,
                 gpointer window) noexcept {
  // Tied to the window's life: a click after the window is gone does nothing.
  g_signal_connect_object(notification, "clicked", G_CALLBACK(&on_clicked), window,
                          GConnectFlags{});
  return FALSE;  // the engine shows it
}

}  // namespace

void present_window_on_notification_click(WebKitWebView* view, GtkWindow* window) {
  g_signal_connect_object(view, "show-notification", G_CALLBACK(&on_show), window, GConnectFlags{});
}

}  // namespace shell::platform::gtk
