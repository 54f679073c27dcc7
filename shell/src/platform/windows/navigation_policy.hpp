// Decides each top-level navigation of a web view, in the view's only NavigationStarting
// handler, then tells the parts that keep track of navigations (navigation_verdict.hpp).
//
// The engine raises NavigationStarting for the top-level document only, and again for each
// redirect of it; frames raise FrameNavigationStarting, which is never judged, so third-party
// frames load without ever reaching the hook. A navigation goes ahead when it is the window's
// own page about a failed load (offline_page.hpp), is refused when it is the window's
// question before closing (close_request.hpp), and is otherwise what the window's navigation
// hook says. A refused target is cancelled; the engine may already have sent a GET for it
// while the handler was deciding (documented), so cancelling keeps the page from loading, not
// the request from leaving. The hook itself decides what else happens to it (the program's
// hook hands it to the opener, which hands it over once the handler has returned). Requests
// to open a new window are handled and open nothing.
#pragma once

#include <memory>
#include <vector>

#include "close_request.hpp"
#include "event_registrations.hpp"
#include "navigation_verdict.hpp"
#include "offline_page.hpp"
#include "webview2_api.hpp"

namespace shell::platform::win32 {

class TopLevelWindow;

// `observers` hear every verdict, in their order, once Cancel is set.
void install_navigation_policy(wv2::ICoreWebView2* view, TopLevelWindow& window,
                               std::shared_ptr<OfflinePage> offline,
                               std::shared_ptr<PageLeave> leave,
                               std::vector<NavigationObserver> observers,
                               EventRegistrations& events);

}  // namespace shell::platform::win32
