// A page's permission requests, decided by core::may_ask_permission. Notifications are the only
// permission a page can get, and only for the service. The engine does
// not say which frame asks, so a request is judged as the committed top document's, which is
// whom the dialog names (it has not been seen asking for a frame of another origin). The user
// is asked once per site; an answer is remembered (core/notification_answers.hpp), closing the
// dialog denies this once. Every other request (camera, microphone, location, pointer lock,
// clipboard, storage access, ...) is denied without asking.
#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <string>

#include "core/notification_answers.hpp"
#include "platform/linux/gobject_ptr.hpp"
#include "platform/linux/notification_store.hpp"
#include "platform/linux/signal_connections.hpp"

namespace shell::platform::gtk {

class TopLevelWindow;

class PermissionRequests {
 public:
  // Makes `store` judge the remembered answers with the window's classifier.
  PermissionRequests(TopLevelWindow& window, NotificationStore& store);
  ~PermissionRequests();
  PermissionRequests(const PermissionRequests&) = delete;
  PermissionRequests& operator=(const PermissionRequests&) = delete;

 private:
  void decide_notifications(WebKitPermissionRequest* request);
  void ask(WebKitPermissionRequest* request, const std::string& origin, const std::string& host);
  void answer(bool allowed, bool remember);

  static gboolean on_request(WebKitWebView* view, WebKitPermissionRequest* request,
                             gpointer self) noexcept;
  static void on_response(GtkDialog* dialog, int response, gpointer self) noexcept;

  TopLevelWindow& window_;
  core::NotificationAnswers& answers_;
  // The one open question, if any.
  GObjectPtr<GtkWindow> dialog_;
  GObjectPtr<WebKitPermissionRequest> pending_;
  std::string pending_origin_;
  SignalConnections dialog_signals_;  // on dialog_
  SignalConnections signals_;         // on the window's view
};

}  // namespace shell::platform::gtk
