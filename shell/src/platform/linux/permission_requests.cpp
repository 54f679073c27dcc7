/*
 * Decides a view's permission requests: notifications by trust, remembered answer or a dialog,
 * everything else by denial. on_request passes a notification request to decide_notifications,
 * which settles it at once or calls ask. ask keeps the request, its origin and the dialog until
 * on_response hands the user's choice to answer. At most one question is open at a time.
 */
#include "platform/linux/permission_requests.hpp"

#include "core/trust.hpp"
#include "platform/linux/window.hpp"
#include "url/url.hpp"

namespace shell::platform::gtk {

PermissionRequests::PermissionRequests(TopLevelWindow& window, NotificationStore& store)
    : window_(window), answers_(store.answers()) {
  // The store gets the same classifier that decide_notifications uses, so answers handed to the
  // engine and new questions follow one rule.
  store.judge_with(window_.classify_origin());
  WebKitWebView* view = window_.web_view();
  signals_.connect(view, "permission-request", G_CALLBACK(&PermissionRequests::on_request), this);
}

PermissionRequests::~PermissionRequests() {
  // Handlers go first, so destroying the dialog cannot call back into an object that is going
  // away.
  signals_.disconnect_all();
  if (dialog_) {
    dialog_signals_.disconnect_all();
    gtk_window_destroy(dialog_.get());
  }
  // A question still open is settled as a denial, without being remembered.
  if (pending_) webkit_permission_request_deny(pending_.get());
}

gboolean PermissionRequests::on_request(WebKitWebView* /*view*/, WebKitPermissionRequest* request,
                                        gpointer self) noexcept {
  auto& requests = *static_cast<PermissionRequests*>(self);
  try {
    // Other kinds of request skip this branch and reach the denial below, as does a notification
    // request whose handling throws.
    if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) {
      requests.decide_notifications(request);
      return TRUE;
    }
  } catch (...) {
    // Denied below.
  }
  webkit_permission_request_deny(request);
  return TRUE;
}

void PermissionRequests::decide_notifications(WebKitPermissionRequest* request) {
  // The engine does not say which frame asks; the request is judged as the top document's,
  // which is whom the dialog names. Pages without a host (about:, data:, blob:) get nothing.
  auto page = url::parse(window_.origin_guards().committed_top_document());
  const bool web =
      page && (page->scheme() == "https" || page->scheme() == "http") && !page->hostname().empty();
  if (!web ||
      !core::may_ask_permission(core::classify_source(window_.classify_origin(), page->href()),
                                core::Position::Top, core::PermissionKind::Notifications)) {
    webkit_permission_request_deny(request);
    return;
  }
  // Answers are kept by origin, not by page, so two pages of one origin share an answer.
  const std::string origin = page->origin();
  // Two tests: an empty result means no answer yet and goes on to ask, while a stored false is a
  // remembered block.
  if (auto remembered = answers_.answer(origin)) {
    if (*remembered) {
      webkit_permission_request_allow(request);
    } else {
      webkit_permission_request_deny(request);
    }
    return;
  }
  // Checked after the remembered answers, so those still work while a dialog is open. This denial
  // is not remembered; the origin can ask again.
  if (dialog_) {  // one question at a time
    webkit_permission_request_deny(request);
    return;
  }
  ask(request, origin, std::string(page->hostname()));
}

void PermissionRequests::ask(WebKitPermissionRequest* request, const std::string& origin,
                             const std::string& host) {
  GtkWidget* dialog = gtk_message_dialog_new(
      window_.gtk_window(), GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE,
      "¿Permitir que %s muestre notificaciones?", host.c_str());
  gtk_message_dialog_format_secondary_text(
      GTK_MESSAGE_DIALOG(dialog),
      "Los avisos de %s aparecerán en el escritorio aunque la ventana no esté a la vista. La "
      "respuesta se recordará.",
      host.c_str());
  const std::string title = "Notificaciones de " + host;
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  gtk_dialog_add_button(GTK_DIALOG(dialog), "_Bloquear", GTK_RESPONSE_REJECT);
  gtk_dialog_add_button(GTK_DIALOG(dialog), "_Permitir", GTK_RESPONSE_ACCEPT);
  dialog_signals_.connect(dialog, "response", G_CALLBACK(&PermissionRequests::on_response), this);

  // The answer comes after the signal handler has returned, so the dialog and request are
  // retained. The origin is stored too, because the view may have moved to another page by then.
  dialog_ = retain(GTK_WINDOW(dialog));
  pending_ = retain(request);
  pending_origin_ = origin;
  gtk_window_present(GTK_WINDOW(dialog));
}

void PermissionRequests::answer(bool allowed, bool remember) {
  // Done first: if storing throws, pending_ is still set and on_response denies the request.
  if (remember) answers_.remember(pending_origin_, allowed);
  if (pending_) {
    if (allowed) {
      webkit_permission_request_allow(pending_.get());
    } else {
      webkit_permission_request_deny(pending_.get());
    }
  }
  pending_.reset();
  pending_origin_.clear();
}

void PermissionRequests::on_response(GtkDialog* dialog, int response, gpointer self) noexcept {
  auto& requests = *static_cast<PermissionRequests*>(self);
  requests.dialog_signals_.disconnect_all();
  // Leaves dialog_ empty, so a later request can ask again, while `held` keeps its reference until
  // the dialog has been destroyed below.
  auto held = std::move(requests.dialog_);
  try {
    // Closing the dialog without an answer denies this once and asks again next time.
    const bool answered = response == GTK_RESPONSE_ACCEPT || response == GTK_RESPONSE_REJECT;
    // Closing the window gives GTK_RESPONSE_DELETE_EVENT, which becomes answer(false, false).
    requests.answer(response == GTK_RESPONSE_ACCEPT, answered);
  } catch (...) {
    if (requests.pending_) webkit_permission_request_deny(requests.pending_.get());
    requests.pending_.reset();
  }
  gtk_window_destroy(GTK_WINDOW(dialog));
}

}  // namespace shell::platform::gtk
