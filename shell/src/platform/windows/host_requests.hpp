// What a site asks of the user beyond showing pages: sign-in (HTTP authentication) challenges
// and permissions (notifications, camera, microphone, location ...), answered by the trust
// rules of core/trust.hpp. A refused challenge is cancelled (the page gets its 401, no
// prompt), a refused permission denied; the rest get the engine's own prompts.
//
// The engine names the asking origin but not its frame: an asker counts as the top document
// when its origin is the top document's, as a frame otherwise. A challenge for a plain http:
// address can only be a proxy's here (the window shows https pages only, which cannot load
// http), and a proxy's challenge is left to the engine's prompt.
#pragma once

#include "event_registrations.hpp"
#include "webview2_api.hpp"

namespace shell::platform::win32 {

class TopLevelWindow;

void install_host_request_handling(wv2::ICoreWebView2* view, TopLevelWindow& window,
                                   EventRegistrations& events);

}  // namespace shell::platform::win32
