#include "platform/linux/fullscreen_notice.hpp"

#include <string>

#include "core/fullscreen_notice.hpp"
#include "platform/linux/origin_guards.hpp"

namespace shell::platform::gtk {

namespace {

// A world of the shell's own: there the document's methods are the engine's, whatever the
// page has put in their place.
constexpr const char* kWorld = "shell-fullscreen";

}  // namespace

FullscreenNotice::FullscreenNotice(WebKitWebView* view, GtkWindow* window, GtkWidget* content,
                                   const OriginGuards& guards)
    : view_(view),
      guards_(guards),
      overlay_(gtk_overlay_new()),
      notice_(retain(gtk_label_new(nullptr))) {
  gtk_overlay_set_child(GTK_OVERLAY(overlay_), content);
  GtkWidget* notice = notice_.get();
  gtk_widget_add_css_class(notice, "osd");
  gtk_widget_add_css_class(notice, "app-notification");
  gtk_label_set_wrap(GTK_LABEL(notice), TRUE);
  gtk_widget_set_halign(notice, GTK_ALIGN_CENTER);
  gtk_widget_set_valign(notice, GTK_ALIGN_START);
  gtk_widget_set_margin_top(notice, 24);
  gtk_widget_set_can_target(notice, FALSE);
  gtk_widget_set_visible(notice, FALSE);
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay_), notice);

  signals_.connect(view, "enter-fullscreen", G_CALLBACK(&FullscreenNotice::on_enter), this);
  signals_.connect(view, "leave-fullscreen", G_CALLBACK(&FullscreenNotice::on_leave), this);
  // Before the view's own handlers see the key.
  keys_ = retain(gtk_event_controller_key_new());
  gtk_event_controller_set_propagation_phase(keys_.get(), GTK_PHASE_CAPTURE);
  signals_.connect(keys_.get(), "key-pressed", G_CALLBACK(&FullscreenNotice::on_key), this);
  gtk_widget_add_controller(GTK_WIDGET(window), keys_.get());
}

gboolean FullscreenNotice::on_enter(WebKitWebView* /*view*/, gpointer self) noexcept {
  auto& notice = *static_cast<FullscreenNotice*>(self);
  try {
    const std::string text = core::fullscreen_notice(notice.guards_.committed_top_document());
    gtk_label_set_text(GTK_LABEL(notice.notice_.get()), text.c_str());
  } catch (...) {
    return TRUE;  // no notice, no full screen
  }
  gtk_widget_set_visible(notice.notice_.get(), TRUE);
  notice.full_ = true;
  return FALSE;  // the engine makes the window full screen
}

gboolean FullscreenNotice::on_leave(WebKitWebView* /*view*/, gpointer self) noexcept {
  auto& notice = *static_cast<FullscreenNotice*>(self);
  gtk_widget_set_visible(notice.notice_.get(), FALSE);
  notice.full_ = false;
  return FALSE;
}

gboolean FullscreenNotice::on_key(GtkEventControllerKey* controller, guint keyval,
                                  guint /*keycode*/, GdkModifierType /*state*/,
                                  gpointer self) noexcept {
  auto& notice = *static_cast<FullscreenNotice*>(self);
  if (!notice.full_ || keyval != GDK_KEY_Escape) return FALSE;
  webkit_web_view_evaluate_javascript(notice.view_, "document.exitFullscreen()", -1, kWorld,
                                      nullptr, nullptr, nullptr, nullptr);
  // Should the engine not follow, the window leaves full screen anyway.
  GtkWidget* window = gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(controller));
  gtk_window_unfullscreen(GTK_WINDOW(window));
  return TRUE;  // never seen by the page
}

}  // namespace shell::platform::gtk
