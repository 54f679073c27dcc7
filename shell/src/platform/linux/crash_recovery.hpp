// When the page's web process ends unexpectedly the window follows core::CrashRule: the page
// is loaded again once; a second end within a minute, before any other page has loaded, shows
// the shell's page with "Reintentar" instead, so that a page that keeps crashing does not
// loop. A load counts once it has finished without failing and without our page in its place.
#pragma once

#include <webkit/webkit.h>

#include <cstdint>

#include "core/crash_rule.hpp"
#include "platform/linux/signal_connections.hpp"

namespace shell::platform::gtk {

class OfflinePage;

class CrashRecovery {
 public:
  CrashRecovery(WebKitWebView* view, OfflinePage& page);
  CrashRecovery(const CrashRecovery&) = delete;
  CrashRecovery& operator=(const CrashRecovery&) = delete;

 private:
  static void on_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                            gpointer self) noexcept;
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) noexcept;

  Borrowed<WebKitWebView> view_;
  OfflinePage& page_;
  core::CrashRule rule_;
  std::uint64_t navigations_ = 0;  // WebKit reports a redirect as its own event, not a start
  bool committed_ = false;         // the current load's page has arrived
  SignalConnections signals_;      // on view_
};

}  // namespace shell::platform::gtk
