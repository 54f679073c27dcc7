// Asking before a window closes, so that closing never loses the user's work: the window
// follows core/close_rule.hpp, whose state for the current web view lives here.
//
// The engine has no call that runs the page's "beforeunload" and reports the answer (the
// controller's Close tears the page down without it), so the page is asked the way any
// navigation asks it: the view navigates to an address of the window's own. A page whose
// handler objects makes the engine raise its "leave this page?" script dialog, which the
// window asks as ask_to_leave_page (see script_dialogs.hpp); a navigation the page lets go
// raises NavigationStarting, where the navigation policy cancels it (on_starting) before
// anything is requested or shown, and the window is told it may close. The user's "Cancelar"
// in that question ends the wait at once (the engine's NavigationCompleted for the refused
// navigation is not promised). The engine does not tell a hung page, so the rule's answer time
// applies: a close request that finds an old wait with no question on screen closes without
// the page.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "core/close_rule.hpp"
#include "event_registrations.hpp"
#include "webview2_api.hpp"
#include "win32.hpp"

namespace shell::platform::win32 {

class PageLeave {
 public:
  // `may_close` is posted to `window` once the page lets it go. The navigation policy hands
  // every top-level navigation's start to on_starting.
  static std::shared_ptr<PageLeave> install(wv2::ICoreWebView2* view, HWND window, UINT may_close,
                                            EventRegistrations& events);
  PageLeave(HWND window, UINT may_close);

  // Asks the page of `view`, the one installed on, as the rule's AskThePage; false when the
  // engine refused to start (the rule is told: the window may close at once).
  [[nodiscard]] core::CloseAction ask(wv2::ICoreWebView2* view) noexcept;
  // Steps the window's closing with what happened; the answer is what the window does.
  [[nodiscard]] core::CloseAction on(const core::CloseEvent& event) noexcept {
    return rule_.on(event);
  }
  // A page's "leave this page?" is about to be shown, and then answered: true for "Salir".
  // "Cancelar" keeps the window; the next close request asks again.
  void question_opened() noexcept { (void)rule_.on(core::close_event::LeaveQuestionOpened{}); }
  void question_answered(bool leave) noexcept {
    (void)rule_.on(core::close_event::LeaveQuestionAnswered{leave});
  }
  // A top-level navigation to `target` starts (`id` when the engine named it): true when it is
  // the question's own, which the caller cancels.
  [[nodiscard]] bool on_starting(std::optional<UINT64> id, const std::wstring& target);

 private:
  void on_completed(wv2::ICoreWebView2NavigationCompletedEventArgs* args);

  HWND window_;
  UINT may_close_;
  std::wstring address_;      // where asking navigates; never loaded
  std::set<UINT64> started_;  // navigations that raised NavigationStarting and are not done
  core::CloseRule rule_;
};

// The page's "leave this page?": true for "Salir"; false for "Cancelar", the default, or when
// no dialog could be shown.
[[nodiscard]] bool ask_to_leave_page(HWND owner) noexcept;

// The question when downloads are still running: true for "Cerrar" (cancel them and close),
// false for "Seguir descargando", the default, or when no dialog could be shown.
[[nodiscard]] bool ask_to_cancel_downloads(HWND owner) noexcept;

}  // namespace shell::platform::win32
