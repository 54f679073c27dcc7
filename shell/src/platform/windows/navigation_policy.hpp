// Routes a web view's top-level navigations through its window's navigation hook.
//
// The engine raises NavigationStarting for the top-level document only, and again for each
// redirect of it; frames raise FrameNavigationStarting, which is never judged, so third-party
// frames load without ever reaching the hook. A refused target is cancelled before its request
// is sent; the hook itself decides what else happens to it (the program's hook hands it to the
// opener). Requests to open a new window are handled and open nothing.
#pragma once

#include "webview2_api.hpp"

namespace shell::platform::win32 {

class TopLevelWindow;

void install_navigation_policy(wv2::ICoreWebView2* view, TopLevelWindow& window);

}  // namespace shell::platform::win32
