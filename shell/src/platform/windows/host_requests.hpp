// What a site asks of the user beyond showing pages: sign-in (HTTP authentication) challenges
// and permissions (notifications, camera, microphone, location ...). A request from an address
// the window's trust check refuses gets no prompt: the challenge is cancelled, the permission
// denied. Trusted sites get the engine's own prompts.
#pragma once

#include "webview2_api.hpp"

namespace shell::platform::win32 {

class TopLevelWindow;

void install_host_request_handling(wv2::ICoreWebView2* view, TopLevelWindow& window);

}  // namespace shell::platform::win32
