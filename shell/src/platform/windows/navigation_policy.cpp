/*
 * Decides whether a top-level navigation may go ahead and passes the decision on. One
 * NavigationStarting handler gathers the address and id, consults the offline page, the closing
 * question and the window's hook, cancels if refused, and then calls the observers in turn. A
 * second handler swallows requests for new windows.
 */
#include "navigation_policy.hpp"

#include <optional>
#include <string>
#include <utility>

#include "com.hpp"
#include "core/navigation.hpp"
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

// Shared with the event handler, which keeps it alive. The window is held by reference and must
// outlive the registration.
struct NavigationPolicy {
  TopLevelWindow& window;
  std::shared_ptr<OfflinePage> offline;
  std::shared_ptr<PageLeave> leave;
  std::vector<NavigationObserver> observers;

  void starting(wv2::ICoreWebView2NavigationStartingEventArgs* args) const {
    // A redirect raises this again with its new target, which is judged the same way.
    NavigationVerdict verdict;
    verdict.target = read_string(args, &wv2::ICoreWebView2NavigationStartingEventArgs::get_Uri);
    // The id stays empty if the engine cannot give one; the navigation then cannot count as the
    // window's own page.
    if (UINT64 id = 0; SUCCEEDED(args->get_NavigationId(&id))) verdict.id = id;
    // Both hear every navigation, whatever is decided.
    const bool own_page = offline && verdict.id && offline->starting(verdict.target, *verdict.id);
    // Evaluated in its own statement, because short-circuiting inside the decision below could
    // skip the call and leave that part uninformed.
    const bool close_question = leave && leave->on_starting(verdict.id, verdict.target);
    // The closing question wins over everything and is refused without asking the hook. The
    // window's own page also bypasses the hook, which therefore sees only the remaining addresses.
    verdict.allowed = !close_question && (own_page || ask_hook(window, verdict.target));
    if (!verdict.allowed) args->put_Cancel(TRUE);
    for (const auto& observer : observers) observer(verdict);
  }
};

}  // namespace

void install_navigation_policy(wv2::ICoreWebView2* view, TopLevelWindow& window,
                               std::shared_ptr<OfflinePage> offline,
                               std::shared_ptr<PageLeave> leave,
                               std::vector<NavigationObserver> observers,
                               EventRegistrations& events) {
  auto policy = std::make_shared<NavigationPolicy>(
      NavigationPolicy{window, std::move(offline), std::move(leave), std::move(observers)});
  events.add(
      view, &wv2::ICoreWebView2::add_NavigationStarting,
      &wv2::ICoreWebView2::remove_NavigationStarting,
      make_handler<wv2::ICoreWebView2NavigationStartingEventHandler>(
          [policy](wv2::ICoreWebView2*, wv2::ICoreWebView2NavigationStartingEventArgs* args) {
            if (args != nullptr) policy->starting(args);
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
