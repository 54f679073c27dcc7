#include "crash_recovery.hpp"

#include <commctrl.h>

#include <memory>

#include "backend.hpp"
#include "com.hpp"
#include "core/crash_rule.hpp"
#include "core/window_texts.hpp"
#include "text.hpp"
#include "window.hpp"

namespace shell::platform::win32 {
namespace {

// The engine reports a hung page again every few seconds while it stays hung; the user is
// asked from the second report on, so that a page that only paused is left alone.
constexpr int kUnresponsiveReportsBeforeAsking = 2;

// A page that stopped responding, as the engine reports it.
struct Unresponsive {
  int reports = 0;
  bool asking = false;  // the question is on screen, or about to be
};

constexpr int kWait = 100;
constexpr int kReload = 101;

// "La página no responde": true for "Recargar"; false for "Esperar", the default, for Esc,
// and when no dialog could be shown (the page may still come back by itself).
bool ask_to_reload_hung_page(HWND owner) noexcept {
  const std::wstring wait = to_utf16_label(core::texts::kWaitButton);
  const std::wstring reload = to_utf16_label(core::texts::kReloadButton);
  const std::wstring title = to_utf16(core::texts::kHungTitle);
  const std::wstring detail = to_utf16(core::texts::kHungDetail);
  const TASKDIALOG_BUTTON buttons[] = {{kWait, wait.c_str()}, {kReload, reload.c_str()}};
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof config;
  config.hwndParent = owner;
  config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
  config.pszWindowTitle = title.c_str();
  config.pszMainIcon = TD_WARNING_ICON;
  config.pszMainInstruction = title.c_str();
  config.pszContent = detail.c_str();
  config.cButtons = 2;
  config.pButtons = buttons;
  config.nDefaultButton = kWait;
  int pressed = 0;
  if (FAILED(TaskDialogIndirect(&config, &pressed, nullptr, nullptr))) return false;
  return pressed == kReload;
}

// Another report of a hung page: from the second one on, the user is asked whether to wait or
// reload, in a dialog shown once the engine's handler has returned.
void page_unresponsive(const std::shared_ptr<Unresponsive>& state, wv2::ICoreWebView2* view,
                       TopLevelWindow& window) {
  if (state->asking || ++state->reports < kUnresponsiveReportsBeforeAsking) return;
  state->asking = true;
  window.run_later(
      [state, view = ComPtr<wv2::ICoreWebView2>::retain(view), owner = window.handle()] {
        const bool reload = ask_to_reload_hung_page(owner);
        state->asking = false;
        state->reports = 0;  // "Esperar": asked again only after two more reports
        if (reload && IsWindow(owner)) view->Reload();
      });
}

// The crashed page's address, for the shell's page that takes its place.
std::wstring current_address(wv2::ICoreWebView2* view) {
  return read_string(view, &wv2::ICoreWebView2::get_Source);
}

}  // namespace

NavigationObserver install_process_failure_handling(wv2::ICoreWebView2* view,
                                                    TopLevelWindow& window,
                                                    std::shared_ptr<OfflinePage> offline,
                                                    EventRegistrations& events) {
  auto rule = std::make_shared<core::CrashRule>();
  auto unresponsive = std::make_shared<Unresponsive>();
  events.add(view, &wv2::ICoreWebView2::add_NavigationCompleted,
             &wv2::ICoreWebView2::remove_NavigationCompleted,
             make_handler<wv2::ICoreWebView2NavigationCompletedEventHandler>(
                 [rule, offline](wv2::ICoreWebView2*,
                                 wv2::ICoreWebView2NavigationCompletedEventArgs* args) {
                   UINT64 navigation = 0;
                   BOOL success = FALSE;
                   if (args == nullptr || FAILED(args->get_NavigationId(&navigation)) ||
                       FAILED(args->get_IsSuccess(&success))) {
                     return S_OK;
                   }
                   // The shell's own page is no page that loaded.
                   rule->navigation_completed(navigation,
                                              success != FALSE && !offline->is_own(navigation));
                   return S_OK;
                 }));
  events.add(view, &wv2::ICoreWebView2::add_ProcessFailed,
             &wv2::ICoreWebView2::remove_ProcessFailed,
             make_handler<wv2::ICoreWebView2ProcessFailedEventHandler>(
                 [rule, unresponsive, offline, &window](
                     wv2::ICoreWebView2* sender, wv2::ICoreWebView2ProcessFailedEventArgs* args) {
                   wv2::COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
                   if (args == nullptr || FAILED(args->get_ProcessFailedKind(&kind))) return S_OK;
                   switch (kind) {
                     case wv2::COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED:
                       // Every object of this view is closed for good: the window makes a new
                       // web view (window.hpp).
                       window.browser_process_exited();
                       break;
                     case wv2::COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED:
                       if (sender == nullptr) break;
                       if (rule->renderer_ended(core::CrashRule::Clock::now()) ==
                           core::CrashAction::Reload) {
                         sender->Reload();
                       } else {
                         offline->show(core::LoadProblem::PageCrashed, current_address(sender));
                       }
                       break;
                     case wv2::COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE:
                       if (sender != nullptr) page_unresponsive(unresponsive, sender, window);
                       break;
                     default:
                       // A frame's renderer, the GPU process and the engine's helpers: the engine
                       // recovers them itself, and the page goes on; nothing is reloaded.
                       break;
                   }
                   return S_OK;
                 }));
  return [rule, unresponsive](const NavigationVerdict& verdict) {
    if (verdict.id) rule->navigation_started(*verdict.id);
    unresponsive->reports = 0;  // a page that navigates is not hung
  };
}

}  // namespace shell::platform::win32
