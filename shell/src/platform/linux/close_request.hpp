// Closing a window never loses the user's work. A close request (the title bar's button,
// Alt+F4, the window manager's close) asks first about downloads of the window's view that are
// still running, then lets the page decide through its "beforeunload" handler (the engine's
// try-close); the window is destroyed only once the engine says the page may close, and the
// downloads are cancelled only then. "Seguir descargando" or staying on the page leave
// everything as it was. While a question is open, further close requests bring it to the
// front instead of asking again.
#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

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
  enum class Step { Idle, AskingAboutDownloads, AskingThePage, Leaving };

  static gboolean on_close_request(GtkWindow* window, gpointer self) noexcept;
  static void on_view_close(WebKitWebView* view, gpointer self) noexcept;
  static gboolean on_script_dialog(WebKitWebView* view, WebKitScriptDialog* dialog,
                                   gpointer self) noexcept;
  static void on_web_process_terminated(WebKitWebView* view,
                                        WebKitWebProcessTerminationReason reason,
                                        gpointer self) noexcept;
  static void on_downloads_answer(GtkDialog* dialog, int response, gpointer self) noexcept;
  static void on_page_answer(GtkDialog* dialog, int response, gpointer self) noexcept;

  void ask_about_downloads();
  void ask_the_page();
  void ask_the_user_to_leave(WebKitScriptDialog* dialog);
  void end_question() noexcept;
  void leave() noexcept;

  Borrowed<GtkWindow> window_;
  ViewDownloads& downloads_;
  Borrowed<WebKitWebView> view_;
  Step step_ = Step::Idle;
  GObjectPtr<GtkWindow> question_;            // the question on screen, if any
  WebKitScriptDialog* leave_page_ = nullptr;  // the page's question, held until answered
  SignalConnections question_signals_;        // on question_
  SignalConnections signals_;                 // on window_ and view_
};

}  // namespace shell::platform::gtk
