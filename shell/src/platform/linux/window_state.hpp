// Keeps a window's normal size, whether it is maximised and its page's zoom in the user's state
// folder, and gives a new window of the same label what was kept (core/window_state.hpp decides
// what of it is sound). GTK places no window where it asks, so no position is kept here.
#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <string>

#include "platform/linux/signal_connections.hpp"
#include "platform/platform.hpp"

namespace shell::platform::gtk {

class WindowState {
 public:
  // Gives `window` and `view` the state kept for `label` in `file` (empty: nothing is kept),
  // or the first size of `spec`; call before the window shows and before the first load. From
  // then on the state is saved when the user closes the window and whenever the zoom changes.
  WindowState(GtkWindow* window, WebKitWebView* view, std::string file, const WindowSpec& spec);
  WindowState(const WindowState&) = delete;
  WindowState& operator=(const WindowState&) = delete;

 private:
  void save() const;
  static gboolean on_close_request(GtkWindow* window, gpointer self) noexcept;
  static void on_zoom_changed(GObject* view, GParamSpec* spec, gpointer self) noexcept;

  Borrowed<GtkWindow> window_;
  Borrowed<WebKitWebView> view_;
  std::string file_;
  std::string label_;
  SignalConnections signals_;  // on window_ and view_
};

// The file that keeps the windows' states, in the user's state folder; empty when the system
// does not say where that folder is.
[[nodiscard]] std::string window_state_file(const Config& config);

}  // namespace shell::platform::gtk
