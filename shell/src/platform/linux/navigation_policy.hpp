// Routes a web view's top-level navigations through its window's navigation hook.
//
// WebKitGTK reports iframe navigations to "decide-policy" as navigation actions that cannot be
// told from the main frame's. So the hook is asked where the engine knows the frame:
//   - the response decision of the main frame's main resource (every http(s), data: and blob:
//     top-level load, after any redirects): a refused target is ignored, and the view stays;
//   - "load-failed" (and "load-failed-with-tls-errors") of the main frame, for a load that ended
//     before any response: a target the engine cannot load itself (mailto:, tel:, custom
//     schemes) or a host that does not resolve or answer. A refused target leaves the view on
//     its page without an error page;
//   - the commit of a top-level about: page, which gets no response decision: when the hook
//     refuses it and the view has a page to go back to, the view goes back to it;
//   - "create": a request for a new window creates none.
// Navigation actions themselves all go ahead, so iframes load without ever reaching the hook.
// The cost: a refused top-level http(s) request has been sent, and its response headers
// received, before it is cancelled.
#pragma once

#include <webkit/webkit.h>

#include "platform/linux/signal_connections.hpp"

namespace shell::platform::gtk {

class TopLevelWindow;
class NavigationPolicyInstalled;

// Connects the policy's handlers to `view`, kept in `signals`. What must run after them (the
// offline page) takes the returned proof, which nothing else can make.
[[nodiscard]] NavigationPolicyInstalled install_navigation_policy(WebKitWebView* view,
                                                                  TopLevelWindow& window,
                                                                  SignalConnections& signals);

// The proof that `view()` has its navigation policy: handlers connected after it see a load
// only when the policy has let it be.
class NavigationPolicyInstalled {
 public:
  [[nodiscard]] WebKitWebView* view() const noexcept { return view_; }

 private:
  friend NavigationPolicyInstalled install_navigation_policy(WebKitWebView* view,
                                                             TopLevelWindow& window,
                                                             SignalConnections& signals);
  explicit NavigationPolicyInstalled(WebKitWebView* view) noexcept : view_(view) {}

  Borrowed<WebKitWebView> view_;
};

}  // namespace shell::platform::gtk
