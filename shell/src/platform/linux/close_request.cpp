#include "platform/linux/close_request.hpp"

#include <chrono>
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
    requests.follow(requests.rule_.on(core::close_event::CloseRequested{
        .downloads_running = requests.downloads_.running(),
        .page_responsive = webkit_web_view_get_is_web_process_responsive(requests.view_) != FALSE,
        .now = std::chrono::steady_clock::now(),
    }));  // may delete this object
  } catch (...) {
    // No question could be shown: the window stays, as it would for "keep".
    requests.end_question();
    (void)requests.rule_.on(core::close_event::DownloadsAnswered{false});
  }
  return TRUE;
}

void CloseRequests::follow(core::CloseAction action) {
  switch (action) {
    case core::CloseAction::Nothing:
      return;
    case core::CloseAction::PresentQuestion:
      if (question_) gtk_window_present(question_.get());
      return;
    case core::CloseAction::AskAboutDownloads:
      ask_about_downloads();
      return;
    case core::CloseAction::AskThePage:
      ask_the_page();  // may delete this object
      return;
    case core::CloseAction::DropQuestion:
      end_question();
      return;
    case core::CloseAction::Leave:
    case core::CloseAction::LeaveUnanswered:
      leave();  // may delete this object
      return;
    case core::CloseAction::ShowLeaveQuestion:
      return;  // answered by on_script_dialog, which has the engine's dialog
  }
}

void CloseRequests::ask_about_downloads() {
  GtkWidget* dialog = make_question(
      window_, core::texts::kDownloadTitle.data(), core::texts::kDownloadQuestion.data(), nullptr,
      core::texts::kCloseButton.data(), core::texts::kKeepDownloadingButton.data());
  question_signals_.connect(dialog, "response", G_CALLBACK(&CloseRequests::on_downloads_answer),
                            this);
  question_ = retain(GTK_WINDOW(dialog));
  gtk_window_present(GTK_WINDOW(dialog));
}

void CloseRequests::on_downloads_answer(GtkDialog* /*dialog*/, int response,
                                        gpointer self) noexcept {
  auto& requests = *static_cast<CloseRequests*>(self);
  requests.end_question();
  const auto action =
      requests.rule_.on(core::close_event::DownloadsAnswered{response == GTK_RESPONSE_ACCEPT});
  // Only AskThePage may follow, and asking cannot throw.
  if (action == core::CloseAction::AskThePage) requests.ask_the_page();  // may delete this object
}

void CloseRequests::ask_the_page() {
  // Runs the page's "beforeunload"; "close" follows when the page may go, at once without a
  // handler (or without a page process). Nothing may touch this object after the call.
  webkit_web_view_try_close(view_);
}

gboolean CloseRequests::on_script_dialog(WebKitWebView* /*view*/, WebKitScriptDialog* dialog,
                                         gpointer self) noexcept {
  auto& requests = *static_cast<CloseRequests*>(self);
  if (webkit_script_dialog_get_dialog_type(dialog) != WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM ||
      requests.rule_.on(core::close_event::LeaveQuestionOpened{}) !=
          core::CloseAction::ShowLeaveQuestion) {
    return FALSE;  // the engine's own dialog, as for any other page
  }
  try {
    requests.ask_the_user_to_leave(dialog);
  } catch (...) {
    requests.end_question();
    (void)requests.rule_.on(core::close_event::LeaveQuestionAnswered{false});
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
  WebKitScriptDialog* page = std::exchange(requests.leave_page_, nullptr);
  const bool leave = page != nullptr && response == GTK_RESPONSE_ACCEPT;
  (void)requests.rule_.on(core::close_event::LeaveQuestionAnswered{leave});
  requests.end_question();
  if (page == nullptr) return;
  webkit_script_dialog_confirm_set_confirmed(page, leave ? TRUE : FALSE);
  // On "leave" the engine answers with "close", which may come during this call.
  webkit_script_dialog_close(page);
  webkit_script_dialog_unref(page);
}

void CloseRequests::on_view_close(WebKitWebView* view, gpointer self) noexcept {
  auto& requests = *static_cast<CloseRequests*>(self);
  // Only the close this window asked for: a page's window.close() does not end the window.
  if (requests.rule_.on(core::close_event::PageLetGo{}) != core::CloseAction::Leave) return;
  // The view and the window go with this object: keep the view until its signal is done.
  const auto keep = retain(view);
  requests.leave();  // may delete this object
}

void CloseRequests::leave() noexcept {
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
  // The page that was asked is gone; the next close request asks again.
  if (requests.rule_.on(core::close_event::PageGone{}) == core::CloseAction::DropQuestion) {
    requests.end_question();
  }
}

}  // namespace shell::platform::gtk
