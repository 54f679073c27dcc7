// The application's local origin (shell/local_origin.hpp), served from the asset table.
//
// The scheme is registered when the engine starts (environment_options.hpp) as secure, with an
// authority and with itself as the only allowed origin, so the engine refuses other origins'
// fetches before they reach the shell (documented: requests that carry an Origin header, and
// every POST carries one, are checked against that list). Navigations and embedded resources carry
// no such check, and a request tells nothing trustworthy about the frame that made it, so the
// answer is given only to:
//   - a request whose Origin header, or without one its Referer header, is the local origin
//     (the engine sets both; a page cannot make them name an origin it is not on), and
//   - the top-level navigation that the navigation policy has just let through, as it reports
//     it (navigation_verdict.hpp).
// Everything else on the scheme gets 403, a path that names no asset 404.
#pragma once

#include "../platform.hpp"
#include "event_registrations.hpp"
#include "navigation_verdict.hpp"
#include "shell/local_origin.hpp"
#include "webview2_api.hpp"

namespace shell::platform::win32 {

class TopLevelWindow;

// Answers the scheme's requests in `view`; returns what hears the navigation policy's verdicts.
Result<NavigationObserver> serve_local_origin(wv2::ICoreWebView2* view,
                                              wv2::ICoreWebView2Environment* environment,
                                              TopLevelWindow& window, EventRegistrations& events);

}  // namespace shell::platform::win32
