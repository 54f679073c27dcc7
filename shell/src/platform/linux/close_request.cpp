#include "platform/linux/close_request.hpp"

#include <memory>
#include <utility>

#include "core/window_texts.hpp"
#include "platform/linux/downloads.hpp"

namespace shell::platform::gtk {

namespace {

GtkWidget* make_question(GtkWindow* parent, const char* title, const char* text, const char* detail,
                         const char* go_ahead, const char* keep) {
  GtkWidget* dialog = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION,
                                             GTK_BUTTONS_NONE, "%s", text);
  if (detail != nullptr) {
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", detail);
  }
  gtk_window_set_title(GTK_WINDOW(dialog), title);
  gtk_dialog_add_button(GTK_DIALOG(dialog), keep, GTK_RESPONSE_REJECT);
  gtk_dialog_add_button(GTK_DIALOG(dialog), go_ahead, GTK_RESPONSE_ACCEPT);
  // Enter, or a hasty click on the default, keeps the user's work.
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_REJECT);
  return dialog;
}

}  // namespace

CloseRequests::CloseRequests(GtkWindow* window, ViewDownloads& downloads)
    : window_(window), downloads_(downloads), view_(downloads.view()) {
  signals_.connect(window_, "close-request", G_CALLBACK(&CloseRequests::on_close_request), this);
  signals_.connect(view_, "close", G_CALLBACK(&CloseRequests::on_view_close), this);
  // After the origin guards, which let the engine's "leave this page?" through.
  signals_.connect(view_, "script-dialog", G_CALLBACK(&CloseRequests::on_script_dialog), this);
  signals_.connect(view_, "web-process-terminated",
                   G_CALLBACK(&CloseRequests::on_web_process_terminated), this);
}

CloseRequests::~CloseRequests() {
  signals_.disconnect_all();
  end_question();
}

void CloseRequests::end_question() noexcept {
  if (leave_page_ != nullptr) {
    // Unanswered: the page stays.
    webkit_script_dialog_confirm_set_confirmed(leave_page_, FALSE);
    webkit_script_dialog_close(leave_page_);
    webkit_script_dialog_unref(std::exchange(leave_page_, nullptr));
  }
  if (auto question = std::move(question_)) {
    question_signals_.disconnect_all();
    gtk_window_destroy(question.get());
  }
}

gboolean CloseRequests::on_close_request(GtkWindow* /*window*/, gpointer self) noexcept {
  auto& requests = *static_cast<CloseRequests*>(self);
  try {
    if (requests.step_ == Step::Leaving) {
      // Already going.
    } else if (requests.question_) {
      gtk_window_present(requests.question_.get());
    } else if (requests.step_ == Step::AskingThePage) {
      // The page has been asked and has not answered. A page that hangs in its handler would
      // keep the window open for good: an unresponsive one loses its say.
      if (!webkit_web_view_get_is_web_process_responsive(requests.view_)) {
        requests.leave();  // may delete this object
      }
    } else if (requests.downloads_.running()) {
      requests.ask_about_downloads();
    } else {
      requests.ask_the_page();  // may delete this object
    }
  } catch (...) {
    // No question could be shown: the window stays, as it would for "keep".
    requests.step_ = Step::Idle;
  }
  return TRUE;
}

void CloseRequests::ask_about_downloads() {
  GtkWidget* dialog = make_question(
      window_, core::texts::kDownloadTitle.data(), core::texts::kDownloadQuestion.data(), nullptr,
      core::texts::kCloseButton.data(), core::texts::kKeepDownloadingButton.data());
  question_signals_.connect(dialog, "response", G_CALLBACK(&CloseRequests::on_downloads_answer),
                            this);
  question_ = retain(GTK_WINDOW(dialog));
  step_ = Step::AskingAboutDownloads;
  gtk_window_present(GTK_WINDOW(dialog));
}

void CloseRequests::on_downloads_answer(GtkDialog* /*dialog*/, int response,
                                        gpointer self) noexcept {
  auto& requests = *static_cast<CloseRequests*>(self);
  requests.end_question();
  requests.step_ = Step::Idle;
  if (response != GTK_RESPONSE_ACCEPT) return;
  // The page has the last word; the downloads are cancelled only once it lets the window go.
  requests.ask_the_page();  // may delete this object
}

void CloseRequests::ask_the_page() {
  step_ = Step::AskingThePage;
  // Runs the page's "beforeunload"; "close" follows when the page may go, at once without a
  // handler (or without a page process). Nothing may touch this object after the call.
  webkit_web_view_try_close(view_);
}

gboolean CloseRequests::on_script_dialog(WebKitWebView* /*view*/, WebKitScriptDialog* dialog,
                                         gpointer self) noexcept {
  auto& requests = *static_cast<CloseRequests*>(self);
  if (webkit_script_dialog_get_dialog_type(dialog) != WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM ||
      requests.step_ != Step::AskingThePage || requests.question_) {
    return FALSE;  // the engine's own dialog, as for any other page
  }
  try {
    requests.ask_the_user_to_leave(dialog);
  } catch (...) {
    requests.end_question();
    requests.step_ = Step::Idle;
  }
  return TRUE;
}

void CloseRequests::ask_the_user_to_leave(WebKitScriptDialog* dialog) {
  // Our own question rather than the engine's, so that its answer is known: staying must let
  // the next close request ask again.
  GtkWidget* question =
      make_question(window_, core::texts::kLeaveTitle.data(), core::texts::kLeaveTitle.data(),
                    core::texts::kLeaveDetail.data(), core::texts::kLeaveButton.data(),
                    core::texts::kStayButton.data());
  question_signals_.connect(question, "response", G_CALLBACK(&CloseRequests::on_page_answer), this);
  question_ = retain(GTK_WINDOW(question));
  leave_page_ = webkit_script_dialog_ref(dialog);
  gtk_window_present(GTK_WINDOW(question));
}

void CloseRequests::on_page_answer(GtkDialog* /*dialog*/, int response, gpointer self) noexcept {
  auto& requests = *static_cast<CloseRequests*>(self);
  const bool leave = response == GTK_RESPONSE_ACCEPT;
  if (WebKitScriptDialog* page = std::exchange(requests.leave_page_, nullptr)) {
    webkit_script_dialog_confirm_set_confirmed(page, leave ? TRUE : FALSE);
    requests.step_ = leave ? Step::AskingThePage : Step::Idle;
    requests.end_question();
    // On "leave" the engine answers with "close", which may come during this call.
    webkit_script_dialog_close(page);
    webkit_script_dialog_unref(page);
    return;
  }
  requests.end_question();
  requests.step_ = Step::Idle;
}

void CloseRequests::on_view_close(WebKitWebView* view, gpointer self) noexcept {
  auto& requests = *static_cast<CloseRequests*>(self);
  // Only the close this window asked for: a page's window.close() does not end the window.
  if (requests.step_ != Step::AskingThePage) return;
  // The view and the window go with this object: keep the view until its signal is done.
  const auto keep = retain(view);
  requests.leave();  // may delete this object
}

void CloseRequests::leave() noexcept {
  step_ = Step::Leaving;
  // The window goes from the screen now, and is destroyed once its cancelled downloads have
  // left nothing behind.
  gtk_widget_set_visible(GTK_WIDGET(window_), FALSE);
  try {
    std::shared_ptr<GtkWindow> window = retain(window_);
    downloads_.cancel([window] { gtk_window_destroy(window.get()); });
  } catch (...) {
    gtk_window_destroy(window_);  // deletes this object
  }
}

void CloseRequests::on_web_process_terminated(WebKitWebView* /*view*/,
                                              WebKitWebProcessTerminationReason /*reason*/,
                                              gpointer self) noexcept {
  auto& requests = *static_cast<CloseRequests*>(self);
  if (requests.step_ != Step::AskingThePage) return;
  // The page that was asked is gone; the next close request asks again.
  requests.end_question();
  requests.step_ = Step::Idle;
}

}  // namespace shell::platform::gtk
