#include "navigation_policy.hpp"

#include <string>
#include <utility>
#include <vector>

#include "com.hpp"
#include "core/navigation.hpp"
#include "handover.hpp"
#include "shell/fatal.hpp"
#include "text.hpp"
#include "window.hpp"

namespace shell::platform::win32 {
namespace {

bool ask_hook(const TopLevelWindow& window, const std::wstring& target) noexcept {
  try {
    return core::allow_top_level_navigation(window.navigation_hook(), to_utf8(target));
  } catch (...) {
    fatal("the navigation hook failed");
  }
}

// Hands over what the hook asked for, from the window's queue once the handler has returned.
void hand_over_later(TopLevelWindow& window, std::vector<std::string> texts) {
  if (texts.empty()) return;
  window.run_later([texts = std::move(texts)] {
    // The hook reported nothing about a failed hand-over either: the window stays regardless.
    for (const auto& text : texts) (void)open_now(text);
  });
}

}  // namespace

void install_navigation_policy(wv2::ICoreWebView2* view, TopLevelWindow& window,
                               LocalNavigationApproval approve,
                               std::shared_ptr<OfflinePage> offline, EventRegistrations& events) {
  events.add(view, &wv2::ICoreWebView2::add_NavigationStarting,
             &wv2::ICoreWebView2::remove_NavigationStarting,
             make_handler<wv2::ICoreWebView2NavigationStartingEventHandler>(
                 [&window, approve = std::move(approve), offline = std::move(offline)](
                     wv2::ICoreWebView2*, wv2::ICoreWebView2NavigationStartingEventArgs* args) {
                   if (args == nullptr) return S_OK;
                   // A redirect raises this again with its new target, which is judged the same
                   // way.
                   const std::wstring target =
                       read_string(args, &wv2::ICoreWebView2NavigationStartingEventArgs::get_Uri);
                   UINT64 navigation = 0;
                   if (offline && SUCCEEDED(args->get_NavigationId(&navigation)) &&
                       offline->starting(target, navigation)) {
                     if (approve) approve(std::wstring());
                     return S_OK;
                   }
                   bool allowed = false;
                   std::vector<std::string> handovers;
                   {
                     DeferredHandovers deferred;
                     allowed = ask_hook(window, target);
                     handovers = deferred.take();
                   }
                   if (!allowed) args->put_Cancel(TRUE);
                   if (approve) approve(allowed ? target : std::wstring());
                   hand_over_later(window, std::move(handovers));
                   return S_OK;
                 }));
  // Without a handler the engine would open a window of its own that the application does
  // not control. Handled without a new view: nothing opens and nothing loads.
  events.add(view, &wv2::ICoreWebView2::add_NewWindowRequested,
             &wv2::ICoreWebView2::remove_NewWindowRequested,
             make_handler<wv2::ICoreWebView2NewWindowRequestedEventHandler>(
                 [](wv2::ICoreWebView2*, wv2::ICoreWebView2NewWindowRequestedEventArgs* args) {
                   if (args != nullptr) args->put_Handled(TRUE);
                   return S_OK;
                 }));
}

}  // namespace shell::platform::win32
