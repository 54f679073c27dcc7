/*
 * Tells a first start from a later one by registering the application and asking whether it is
 * remote, and presents the running copy's windows.
 */
#include "platform/linux/single_instance.hpp"

namespace shell::platform::gtk {

bool runs_elsewhere(GtkApplication* application) {
  GApplication* app = G_APPLICATION(application);
  // Without an id there is no name by which to find another copy.
  if (g_application_get_application_id(app) == nullptr) return false;
  GError* error = nullptr;
  if (!g_application_register(app, nullptr, &error)) {
    g_clear_error(&error);
    return false;
  }
  return g_application_get_is_remote(app) != FALSE;
}

void bring_windows_forward(GtkApplication* application) {
  for (GList* window = gtk_application_get_windows(application); window != nullptr;
       window = window->next) {
    gtk_window_present(GTK_WINDOW(window->data));
  }
}

}  // namespace shell::platform::gtk
