// The application's local origin (shell/local_origin.hpp), served from the asset table.
//
// The scheme is registered when the engine starts (environment_options.hpp) as secure, with an
// authority and with no allowed origins, so the engine refuses other origins' fetches before
// they reach the shell. Navigations and embedded resources carry no such check, and a request
// tells nothing trustworthy about the frame that made it, so the answer is given only to:
//   - a request whose Origin header, or without one its Referer header, is the local origin
//     (the engine sets both; a page cannot make them name an origin it is not on), and
//   - the top-level navigation that the window's navigation hook has just let through.
// Everything else on the scheme gets 403, a path that names no asset 404.
#pragma once

#include "../platform.hpp"
#include "shell/local_origin.hpp"
#include "webview2_api.hpp"

namespace shell::platform::win32 {

class TopLevelWindow;

Result<void> serve_local_origin(wv2::ICoreWebView2* view,
                                wv2::ICoreWebView2Environment* environment, TopLevelWindow& window);

}  // namespace shell::platform::win32
