// Whose page it is: whenever the window's top document is not the service's, a strip above the
// page names its host (core::host_strip). The window draws it, so the page can neither reach
// nor cover it; the window's title stays the application's.
#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "platform/linux/signal_connections.hpp"
#include "shell/window.hpp"

namespace shell::platform::gtk {

class HostStrip {
 public:
  // `classify` outlives this.
  HostStrip(WebKitWebView* view, const OriginClassifier& classify);
  HostStrip(const HostStrip&) = delete;
  HostStrip& operator=(const HostStrip&) = delete;

  // The strip: put it above the view.
  [[nodiscard]] GtkWidget* widget() const noexcept { return strip_; }

 private:
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) noexcept;

  Borrowed<WebKitWebView> view_;
  const OriginClassifier& classify_;
  GtkWidget* strip_;           // owned by the widget tree it is put in
  GtkWidget* host_;            // its label
  SignalConnections signals_;  // on view_
};

}  // namespace shell::platform::gtk
