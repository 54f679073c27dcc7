// Routes a web view's top-level navigations through its window's navigation hook.
//
// The engine raises NavigationStarting for the top-level document only, and again for each
// redirect of it; frames raise FrameNavigationStarting, which is never judged, so third-party
// frames load without ever reaching the hook. A refused target is cancelled; the engine may
// already have sent a GET for it while the handler was deciding (documented), so cancelling
// keeps the page from loading, not the request from leaving. The hook itself decides what
// else happens to it (the program's hook hands it to the opener); a hand-over it asks for is
// run once the handler has returned (handover.hpp). Requests to open a new window are handled
// and open nothing.
#pragma once

#include <memory>

#include "event_registrations.hpp"
#include "local_scheme.hpp"
#include "offline_page.hpp"
#include "webview2_api.hpp"

namespace shell::platform::win32 {

class TopLevelWindow;

// `approve` hears every decision, so that the local origin serves only the navigation let
// through. `offline` hears every navigation too, and names the one of its own page, which
// goes ahead unjudged (offline_page.hpp).
void install_navigation_policy(wv2::ICoreWebView2* view, TopLevelWindow& window,
                               LocalNavigationApproval approve,
                               std::shared_ptr<OfflinePage> offline, EventRegistrations& events);

}  // namespace shell::platform::win32
