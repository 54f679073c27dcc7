// The window's find bar: a search field above the page, with the number of matches. Enter
// goes to the next match, Shift+Enter to the previous one, Esc closes the bar.
#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "platform/linux/gobject_ptr.hpp"
#include "platform/linux/signal_connections.hpp"

namespace shell::platform::gtk {

class FindBar {
 public:
  explicit FindBar(WebKitWebView* view);
  FindBar(const FindBar&) = delete;
  FindBar& operator=(const FindBar&) = delete;

  // The bar's widget, hidden until open(); owned by whatever container it is put in.
  [[nodiscard]] GtkWidget* widget() const noexcept { return bar_.get(); }
  // Shows the bar and puts the cursor in its field, with any earlier text selected.
  void open();
  // Hides the bar, clears the highlights and gives the page its focus back.
  void close();

 private:
  void search();
  void show_count(guint matches);

  static void on_search_changed(GtkSearchEntry* entry, gpointer self) noexcept;
  static void on_next(GtkWidget* widget, gpointer self) noexcept;
  static void on_previous(GtkWidget* widget, gpointer self) noexcept;
  static void on_stop(GtkWidget* widget, gpointer self) noexcept;
  static gboolean on_entry_key(GtkEventControllerKey* controller, guint keyval, guint keycode,
                               GdkModifierType state, gpointer self) noexcept;
  static void on_counted(WebKitFindController* controller, guint matches, gpointer self) noexcept;
  static void on_failed(WebKitFindController* controller, gpointer self) noexcept;

  Borrowed<WebKitWebView> view_;
  Borrowed<WebKitFindController> controller_;  // owned by the view
  // Held, so that they outlive the window's own teardown of its children.
  GObjectPtr<GtkWidget> bar_;
  GObjectPtr<GtkWidget> entry_;
  GObjectPtr<GtkWidget> count_;
  SignalConnections signals_;  // on the bar's widgets and controller_
};

}  // namespace shell::platform::gtk
