// Closing a window never loses the user's work: the window follows core/close_rule.hpp. The
// page is asked through the engine's try-close, which runs its "beforeunload" handler and
// answers with the view's "close" once the page may go; the engine's "leave this page?" is
// replaced by a question of the window's own, so that its answer is known.
#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "core/close_rule.hpp"
#include "platform/linux/gobject_ptr.hpp"
#include "platform/linux/signal_connections.hpp"

namespace shell::platform::gtk {

class ViewDownloads;

class CloseRequests {
 public:
  // `window` is destroyed when closing goes ahead; it and `downloads` (of the window's view)
  // outlive this object.
  CloseRequests(GtkWindow* window, ViewDownloads& downloads);
  ~CloseRequests();
  CloseRequests(const CloseRequests&) = delete;
  CloseRequests& operator=(const CloseRequests&) = delete;

 private:
  static gboolean on_close_request(GtkWindow* window, gpointer self) noexcept;
  static void on_view_close(WebKitWebView* view, gpointer self) noexcept;
  static gboolean on_script_dialog(WebKitWebView* view, WebKitScriptDialog* dialog,
                                   gpointer self) noexcept;
  static void on_web_process_terminated(WebKitWebView* view,
                                        WebKitWebProcessTerminationReason reason,
                                        gpointer self) noexcept;
  static void on_downloads_answer(GtkDialog* dialog, int response, gpointer self) noexcept;
  static void on_page_answer(GtkDialog* dialog, int response, gpointer self) noexcept;

  // Does what the rule answers. May delete this object (on leaving).
  void follow(core::CloseAction action);
  void ask_about_downloads();
  void ask_the_page();
  void ask_the_user_to_leave(WebKitScriptDialog* dialog);
  void end_question() noexcept;
  void leave() noexcept;

  Borrowed<GtkWindow> window_;
  ViewDownloads& downloads_;
  Borrowed<WebKitWebView> view_;
  core::CloseRule rule_;
  GObjectPtr<GtkWindow> question_;            // the question on screen, if any
  WebKitScriptDialog* leave_page_ = nullptr;  // the page's question, held until answered
  SignalConnections question_signals_;        // on question_
  SignalConnections signals_;                 // on window_ and view_
};

}  // namespace shell::platform::gtk
