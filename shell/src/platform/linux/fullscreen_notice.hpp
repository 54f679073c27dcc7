// Full screen for a page only with a notice the window draws over it, out of the page's
// reach: whose page it is (the top document's host; the engine does not say which frame
// asked) and "Pulsa Esc para salir de la pantalla completa". Esc leaves whatever the page
// does: the window takes the key before the page can see it.
#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "platform/linux/gobject_ptr.hpp"
#include "platform/linux/signal_connections.hpp"

namespace shell::platform::gtk {

class OriginGuards;

class FullscreenNotice {
 public:
  // `content` is what the window shows (the view, or what holds it); `guards` outlive this.
  FullscreenNotice(WebKitWebView* view, GtkWindow* window, GtkWidget* content,
                   const OriginGuards& guards);
  FullscreenNotice(const FullscreenNotice&) = delete;
  FullscreenNotice& operator=(const FullscreenNotice&) = delete;

  // `content` with room for the notice over it: put this in the window instead.
  [[nodiscard]] GtkWidget* widget() const noexcept { return overlay_; }

 private:
  static gboolean on_enter(WebKitWebView* view, gpointer self) noexcept;
  static gboolean on_leave(WebKitWebView* view, gpointer self) noexcept;
  static gboolean on_key(GtkEventControllerKey* controller, guint keyval, guint keycode,
                         GdkModifierType state, gpointer self) noexcept;

  Borrowed<WebKitWebView> view_;
  const OriginGuards& guards_;
  GtkWidget* overlay_;  // owned by the widget tree it is put in
  GObjectPtr<GtkWidget> notice_;
  GObjectPtr<GtkEventController> keys_;  // added to the window
  SignalConnections signals_;            // on view_ and keys_
  bool full_ = false;
};

}  // namespace shell::platform::gtk
