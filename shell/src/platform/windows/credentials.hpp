// Sign-in (HTTP authentication) challenges, answered by the trust rules of core/trust.hpp: a
// refused challenge is cancelled (the page gets its 401, no prompt); the rest get the engine's
// own prompt. The engine names the asking address but not its frame (TopLevelWindow::
// judge_asker). A challenge for a plain http: address can only be a proxy's here (the window
// shows https pages only, which cannot load http), and a proxy's challenge is left to the
// engine's prompt.
#pragma once

#include "event_registrations.hpp"
#include "webview2_api.hpp"

namespace shell::platform::win32 {

class TopLevelWindow;

void install_credential_guard(wv2::ICoreWebView2* view, TopLevelWindow& window,
                              EventRegistrations& events);

}  // namespace shell::platform::win32
