// The offline page as the Linux window makes it, compiled by offline_page_order_compile.cmake
// three ways: from the navigation policy's installation (it must compile), from a bare view
// and from a proof made by hand (neither may compile), so that its "load-failed" handlers can
// only be connected after the policy's.
#include "platform/linux/navigation_policy.hpp"
#include "platform/linux/offline_page.hpp"

namespace shell::platform::gtk {

void make_offline_page(WebKitWebView* view, TopLevelWindow& window, SignalConnections& signals) {
#if defined(FROM_A_BARE_VIEW)
  const OfflinePage page(view);
  (void)window;
  (void)signals;
#elif defined(FROM_A_FORGED_PROOF)
  const NavigationPolicyInstalled proof(view);
  const OfflinePage page(proof);
  (void)window;
  (void)signals;
#else
  const auto policy = install_navigation_policy(view, window, signals);
  const OfflinePage page(policy);
#endif
}

}  // namespace shell::platform::gtk
