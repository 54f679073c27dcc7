/*
 * Stacks one window's content in a vertical box, builds the helpers that act on its web view, and
 * turns shortcut actions into calls on that view. The constructor wires everything once; after
 * that a key press enters run(), which picks a handler from a constant table. Printing alone
 * leaves that path: print() queues a job, and run_print_dialog() opens the dialog from the main
 * loop.
 */
#include "platform/linux/window_features.hpp"

#include "platform/linux/backend.hpp"
#include "platform/linux/gobject_ptr.hpp"
#include "platform/linux/notifications.hpp"
#include "platform/linux/shortcuts.hpp"
#include "platform/linux/window.hpp"

namespace shell::platform::gtk {

namespace {

// The print dialog runs its own loop: it is opened after the key's event has been handled.
struct PrintJob {
  // The job holds a reference of its own to the view and to the window, so both outlive a close
  // that comes before the idle callback runs.
  GObjectPtr<WebKitWebView> view;
  GObjectPtr<GtkWindow> parent;
};

// Takes back the job that print() released and frees it on return. G_SOURCE_REMOVE is needed with
// that: a second call would read a deleted job.
gboolean run_print_dialog(gpointer data) noexcept {
  std::unique_ptr<PrintJob> job(static_cast<PrintJob*>(data));
  auto operation = adopt(webkit_print_operation_new(job->view.get()));
  webkit_print_operation_run_dialog(operation.get(), job->parent.get());
  return G_SOURCE_REMOVE;
}

}  // namespace

// Members are built in the header's order, which matters: the full-screen notice and the downloads
// use download_notices_, crash recovery uses offline_page_, and close requests use downloads_.
WindowFeatures::WindowFeatures(TopLevelWindow& window)
    : window_(window),
      find_bar_(window.web_view()),
      host_strip_(window.web_view(), window.classify_origin()),
      content_(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0)),
      download_notices_(window.web_view()),
      fullscreen_notice_(window.web_view(), window.gtk_window(), download_notices_.widget(),
                         window.origin_guards()),
      downloads_(window.backend().web().downloads(), window.web_view(), window.origin_guards(),
                 download_notices_),
      offline_page_(window.navigation_policy()),
      crash_recovery_(window.web_view(), offline_page_),
      permissions_(window, window.backend().web().notification_store()),
      close_requests_(window.gtk_window(), downloads_) {
  // A vertical box gives spare height only to children that expand, so the view takes what the
  // strip and the find bar leave.
  GtkWidget* view = GTK_WIDGET(window.web_view());
  gtk_widget_set_vexpand(view, TRUE);
  gtk_widget_set_hexpand(view, TRUE);
  gtk_box_append(GTK_BOX(content_), host_strip_.widget());
  gtk_box_append(GTK_BOX(content_), find_bar_.widget());
  // The view, with room for its download notices and the full-screen notice over it.
  gtk_box_append(GTK_BOX(content_), fullscreen_notice_.widget());
  // The callback keeps `this`, so the object must stay at its address. It is noexcept, so an
  // exception leaving run() would end the process.
  install_shortcuts(window.gtk_window(), [this](core::Action action) noexcept {
    try {
      run(action);
    } catch (...) {
      // A shortcut that fails does nothing.
    }
  });
  present_window_on_notification_click(window.web_view(), window.gtk_window());
}

void WindowFeatures::run(core::Action action) {
  using Handler = void (*)(WindowFeatures&);
  using core::Action;
  // Every one of these loads goes through the navigation policy like any other.
  static constexpr auto kHandlers = core::action_table<Handler>({
      {Action::Reload, [](WindowFeatures& f) { webkit_web_view_reload(f.window_.web_view()); }},
      {Action::ReloadBypassingCache,
       [](WindowFeatures& f) { webkit_web_view_reload_bypass_cache(f.window_.web_view()); }},
      {Action::Back,
       [](WindowFeatures& f) {
         WebKitWebView* view = f.window_.web_view();
         if (webkit_web_view_can_go_back(view)) webkit_web_view_go_back(view);
       }},
      {Action::Forward,
       [](WindowFeatures& f) {
         WebKitWebView* view = f.window_.web_view();
         if (webkit_web_view_can_go_forward(view)) webkit_web_view_go_forward(view);
       }},
      {Action::ZoomIn,
       [](WindowFeatures& f) {
         WebKitWebView* view = f.window_.web_view();
         // The step starts from the view's present level. A changed level also raises
         // notify::zoom-level, on which WindowState saves it.
         webkit_web_view_set_zoom_level(view, core::zoom_in(webkit_web_view_get_zoom_level(view)));
       }},
      {Action::ZoomOut,
       [](WindowFeatures& f) {
         WebKitWebView* view = f.window_.web_view();
         webkit_web_view_set_zoom_level(view, core::zoom_out(webkit_web_view_get_zoom_level(view)));
       }},
      {Action::ZoomReset,
       [](WindowFeatures& f) {
         webkit_web_view_set_zoom_level(f.window_.web_view(), core::kDefaultZoom);
       }},
      {Action::Print, [](WindowFeatures& f) { f.print(); }},
      {Action::Find, [](WindowFeatures& f) { f.find_bar_.open(); }},
  });
  // An action whose number lies past the table's end is ignored.
  const auto index = static_cast<std::size_t>(action);
  if (index < kHandlers.size()) kHandlers[index](*this);
}

void WindowFeatures::print() {
  auto job = std::make_unique<PrintJob>();
  job->view = retain(window_.web_view());
  // adopt() takes over an existing reference, so one is added first; otherwise the job would give
  // up a reference it never held.
  g_object_ref(window_.gtk_window());
  job->parent = adopt(window_.gtk_window());
  g_idle_add(&run_print_dialog, job.release());
}

}  // namespace shell::platform::gtk
