// The shell's own page in place of a top-level page that could not be loaded: shown with the
// failed address as its address (so it has that remote origin: no bridge operation, no local
// origin), reloaded by its "Reintentar" button, and reloaded by itself when GLib's network
// monitor reports that the network is back.
//
// Made only for a view whose navigation policy is installed (it takes the policy's proof), so
// that the policy's "load-failed" handlers run first and stop a refused address, which
// therefore never gets this page.
#pragma once

#include <webkit/webkit.h>

#include <string>

#include "core/offline_page.hpp"
#include "platform/linux/navigation_policy.hpp"
#include "platform/linux/signal_connections.hpp"

namespace shell::platform::gtk {

class OfflinePage {
 public:
  explicit OfflinePage(const NavigationPolicyInstalled& policed);
  OfflinePage(const OfflinePage&) = delete;
  OfflinePage& operator=(const OfflinePage&) = delete;

  // Replaces the view's page with the shell's page about `problem` at `address` (http or https
  // only; anything else is left to the engine).
  void show(core::LoadProblem problem, const std::string& address, const std::string& detail);
  [[nodiscard]] bool showing() const noexcept { return showing_; }
  // The load under way (or the last one) failed: its page is an error page, ours or the
  // engine's.
  [[nodiscard]] bool load_failed() const noexcept { return failed_; }

 private:
  static gboolean on_load_failed(WebKitWebView* view, WebKitLoadEvent event, const char* uri,
                                 GError* error, gpointer self) noexcept;
  static gboolean on_tls_failed(WebKitWebView* view, const char* uri, GTlsCertificate* certificate,
                                GTlsCertificateFlags errors, gpointer self) noexcept;
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) noexcept;
  static void on_network_changed(GNetworkMonitor* monitor, gboolean available,
                                 gpointer self) noexcept;

  Borrowed<WebKitWebView> view_;
  Borrowed<GNetworkMonitor> monitor_;  // the process's default monitor
  bool pending_ = false;  // our page has been asked for and has not started loading yet
  bool loading_ours_ = false;
  bool showing_ = false;
  bool failed_ = false;
  SignalConnections signals_;  // on view_ and monitor_
};

}  // namespace shell::platform::gtk
