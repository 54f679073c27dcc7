#include "crash_recovery.hpp"

#include <memory>

#include "backend.hpp"
#include "core/crash_rule.hpp"
#include "window.hpp"

namespace shell::platform::win32 {

void install_process_failure_handling(wv2::ICoreWebView2* view, TopLevelWindow& window,
                                      EventRegistrations& events) {
  auto rule = std::make_shared<core::CrashRule>();
  events.add(view, &wv2::ICoreWebView2::add_NavigationStarting,
             &wv2::ICoreWebView2::remove_NavigationStarting,
             make_handler<wv2::ICoreWebView2NavigationStartingEventHandler>(
                 [rule](wv2::ICoreWebView2*, wv2::ICoreWebView2NavigationStartingEventArgs* args) {
                   UINT64 navigation = 0;
                   if (args != nullptr && SUCCEEDED(args->get_NavigationId(&navigation))) {
                     rule->navigation_started(navigation);
                   }
                   return S_OK;
                 }));
  events.add(
      view, &wv2::ICoreWebView2::add_ProcessFailed, &wv2::ICoreWebView2::remove_ProcessFailed,
      make_handler<wv2::ICoreWebView2ProcessFailedEventHandler>(
          [rule, &window](wv2::ICoreWebView2* sender,
                          wv2::ICoreWebView2ProcessFailedEventArgs* args) {
            wv2::COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
            if (args == nullptr || FAILED(args->get_ProcessFailedKind(&kind))) return S_OK;
            if (kind == wv2::COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED) {
              window.backend().engine_failed(
                  "the web engine's browser process ended unexpectedly; the window cannot "
                  "show pages any more");
              return S_OK;
            }
            if (kind == wv2::COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED &&
                sender != nullptr &&
                rule->renderer_ended(core::CrashRule::Clock::now()) == core::CrashAction::Reload) {
              sender->Reload();
            }
            return S_OK;
          }));
}

}  // namespace shell::platform::win32
