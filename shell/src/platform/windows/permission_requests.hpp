// Permission requests (notifications, camera, microphone, location ...), answered by the trust
// rules of core/trust.hpp: a refused permission is denied, the rest get the engine's own
// prompt. The engine names the asking address but not its frame (TopLevelWindow::judge_asker).
#pragma once

#include "event_registrations.hpp"
#include "webview2_api.hpp"

namespace shell::platform::win32 {

class TopLevelWindow;

void install_permission_request_handling(wv2::ICoreWebView2* view, TopLevelWindow& window,
                                         EventRegistrations& events);

}  // namespace shell::platform::win32
