#include "platform/linux/crash_recovery.hpp"

#include <string>

#include "platform/linux/offline_page.hpp"

namespace shell::platform::gtk {

namespace {

constexpr auto kCrashWindow = std::chrono::minutes(1);

}  // namespace

CrashRecovery::CrashRecovery(WebKitWebView* view, OfflinePage& page) : view_(view), page_(page) {
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(&CrashRecovery::on_terminated),
                   this);
}

CrashRecovery::~CrashRecovery() {
  g_signal_handlers_disconnect_by_data(view_, this);
}

void CrashRecovery::on_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                  gpointer self) noexcept {
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  auto& recovery = *static_cast<CrashRecovery*>(self);
  const char* uri = webkit_web_view_get_uri(view);
  if (uri == nullptr) return;
  const auto now = std::chrono::steady_clock::now();
  if (recovery.last_reload_ && now - *recovery.last_reload_ < kCrashWindow) {
    recovery.last_reload_.reset();
    try {
      recovery.page_.show(core::LoadProblem::PageCrashed, uri, "");
    } catch (...) {
      // Nothing better to show: the engine's own empty view stays.
    }
    return;
  }
  recovery.last_reload_ = now;
  webkit_web_view_reload(view);
}

}  // namespace shell::platform::gtk
