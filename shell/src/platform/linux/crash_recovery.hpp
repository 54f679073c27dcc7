// When the page's web process ends unexpectedly the page is loaded again once; a second end
// within a minute shows the shell's page with "Reintentar" instead, so that a page that keeps
// crashing does not loop.
#pragma once

#include <webkit/webkit.h>

#include <chrono>
#include <optional>

namespace shell::platform::gtk {

class OfflinePage;

class CrashRecovery {
 public:
  CrashRecovery(WebKitWebView* view, OfflinePage& page);
  ~CrashRecovery();
  CrashRecovery(const CrashRecovery&) = delete;
  CrashRecovery& operator=(const CrashRecovery&) = delete;

 private:
  static void on_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                            gpointer self) noexcept;

  WebKitWebView* view_;
  OfflinePage& page_;
  std::optional<std::chrono::steady_clock::time_point> last_reload_;
};

}  // namespace shell::platform::gtk
