#include "platform/linux/crash_recovery.hpp"

#include <chrono>
#include <string>

#include "platform/linux/offline_page.hpp"

namespace shell::platform::gtk {

CrashRecovery::CrashRecovery(WebKitWebView* view, OfflinePage& page) : view_(view), page_(page) {
  signals_.connect(view_, "web-process-terminated", G_CALLBACK(&CrashRecovery::on_terminated),
                   this);
  signals_.connect(view_, "load-changed", G_CALLBACK(&CrashRecovery::on_load_changed), this);
}

void CrashRecovery::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) noexcept {
  auto& recovery = *static_cast<CrashRecovery*>(self);
  if (event == WEBKIT_LOAD_STARTED) {
    recovery.committed_ = false;
    recovery.rule_.navigation_started(++recovery.navigations_);
  } else if (event == WEBKIT_LOAD_COMMITTED) {
    recovery.committed_ = true;
  } else if (event == WEBKIT_LOAD_FINISHED) {
    // A load refused or failed before its page arrived never commits; one that failed later
    // was reported ("load-failed") before its end; our page is no page that loaded.
    const bool loaded =
        recovery.committed_ && !recovery.page_.load_failed() && !recovery.page_.showing();
    recovery.rule_.navigation_completed(recovery.navigations_, loaded);
  }
}

void CrashRecovery::on_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                  gpointer self) noexcept {
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  auto& recovery = *static_cast<CrashRecovery*>(self);
  const char* uri = webkit_web_view_get_uri(view);
  if (uri == nullptr) return;
  if (recovery.rule_.renderer_ended(std::chrono::steady_clock::now()) ==
      core::CrashAction::Reload) {
    webkit_web_view_reload(view);
    return;
  }
  try {
    recovery.page_.show(core::LoadProblem::PageCrashed, uri, "");
  } catch (...) {
    // Nothing better to show: the engine's own empty view stays.
  }
}

}  // namespace shell::platform::gtk
