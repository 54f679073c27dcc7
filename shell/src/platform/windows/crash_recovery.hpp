// When a process of the web engine ends unexpectedly: a render process's end follows
// core::CrashRule (the page is reloaded once; if the reloaded page ends too within a minute, the
// shell's page with "Reintentar" takes its place; redirects raise NavigationStarting with their
// navigation's id, so only a different id that completes successfully re-arms the rule, and
// neither a cancelled navigation, nor a failed one, nor the shell's page does). A page the engine
// reports unresponsive a second time is offered "Esperar" (the default) or "Recargar" in a dialog
// of the window's own. A frame's renderer, the GPU process and the engine's helpers are recovered
// by the engine: nothing is reloaded. A browser process that ended leaves the view closed for
// good: the window makes a new one (TopLevelWindow::browser_process_exited).
#pragma once

#include <memory>

#include "event_registrations.hpp"
#include "navigation_verdict.hpp"
#include "offline_page.hpp"
#include "webview2_api.hpp"

namespace shell::platform::win32 {

class TopLevelWindow;

// Handles the view's process failures for as long as `events` keeps the handlers; returns what
// hears the navigation policy's verdicts (every top-level navigation's start, whatever its
// fate: a cancelled one never completes successfully, which is what the rule asks).
[[nodiscard]] NavigationObserver install_process_failure_handling(
    wv2::ICoreWebView2* view, TopLevelWindow& window, std::shared_ptr<OfflinePage> offline,
    EventRegistrations& events);

}  // namespace shell::platform::win32
