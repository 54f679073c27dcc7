#include "navigation_policy.hpp"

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

}  // namespace

void install_navigation_policy(wv2::ICoreWebView2* view, TopLevelWindow& window) {
  EventRegistrationToken token{};
  view->add_NavigationStarting(
      make_handler<wv2::ICoreWebView2NavigationStartingEventHandler>(
          [&window](wv2::ICoreWebView2*, wv2::ICoreWebView2NavigationStartingEventArgs* args) {
            if (args == nullptr) return S_OK;
            // A redirect raises this again with its new target, which is judged the same way.
            const std::wstring target =
                read_string(args, &wv2::ICoreWebView2NavigationStartingEventArgs::get_Uri);
            if (!ask_hook(window, target)) args->put_Cancel(TRUE);
            return S_OK;
          })
          .get(),
      &token);
  // Without a handler the engine would open a window of its own that the application does
  // not control. Handled without a new view: nothing opens and nothing loads.
  view->add_NewWindowRequested(
      make_handler<wv2::ICoreWebView2NewWindowRequestedEventHandler>(
          [](wv2::ICoreWebView2*, wv2::ICoreWebView2NewWindowRequestedEventArgs* args) {
            if (args != nullptr) args->put_Handled(TRUE);
            return S_OK;
          })
          .get(),
      &token);
}

}  // namespace shell::platform::win32
