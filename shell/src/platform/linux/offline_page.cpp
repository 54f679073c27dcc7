/*
 * Replaces a failed top-level web page with the shell's own page and reloads it when the network
 * returns. The two failure handlers choose a problem and call show, which marks the next load as
 * the shell's. on_load_changed carries that mark from pending_ to loading_ours_ when the load
 * starts, and to showing_ when it commits; on_network_changed reloads only while showing_ is set.
 */
#include "platform/linux/offline_page.hpp"

#include <string_view>

namespace shell::platform::gtk {

namespace {

bool is_web_address(std::string_view address) {
  return address.starts_with("https://") || address.starts_with("http://");
}

// Failures that are no trouble with reaching the server: left to the engine.
bool is_connection_failure(const GError* error) {
  // Within this domain a cancelled load or an unknown protocol gives false, so neither brings up
  // the page.
  if (error->domain == WEBKIT_NETWORK_ERROR) {
    return error->code == WEBKIT_NETWORK_ERROR_FAILED ||
           error->code == WEBKIT_NETWORK_ERROR_TRANSPORT;
  }
  // Any other domain counts as a connection failure, among them GLib's resolver, TLS and I/O
  // errors.
  return error->domain != WEBKIT_POLICY_ERROR && error->domain != WEBKIT_DOWNLOAD_ERROR &&
         error->domain != WEBKIT_MEDIA_ERROR;
}

// The order matters: with no network at all, a failed name lookup is reported as NoNetwork, not
// HostNotFound.
core::LoadProblem classify(const GError* error, GNetworkMonitor* monitor) {
  if (!g_network_monitor_get_network_available(monitor)) return core::LoadProblem::NoNetwork;
  if (error->domain == G_RESOLVER_ERROR) return core::LoadProblem::HostNotFound;
  if (error->domain == G_TLS_ERROR) return core::LoadProblem::InsecureConnection;
  return core::LoadProblem::Unreachable;
}

}  // namespace

OfflinePage::OfflinePage(const NavigationPolicyInstalled& policed)
    : view_(policed.view()), monitor_(g_network_monitor_get_default()) {
  signals_.connect(view_, "load-failed", G_CALLBACK(&OfflinePage::on_load_failed), this);
  signals_.connect(view_, "load-failed-with-tls-errors", G_CALLBACK(&OfflinePage::on_tls_failed),
                   this);
  signals_.connect(view_, "load-changed", G_CALLBACK(&OfflinePage::on_load_changed), this);
  signals_.connect(monitor_, "network-changed", G_CALLBACK(&OfflinePage::on_network_changed), this);
}

void OfflinePage::show(core::LoadProblem problem, const std::string& address,
                       const std::string& detail) {
  if (!is_web_address(address)) return;
  // Built before pending_ is set: if this throws, the flag stays false and a later load is not
  // taken for the shell's page.
  const std::string page = core::offline_page_html(problem, address, detail);
  pending_ = true;
  // The failed address is both the page's address and its base: it keeps that remote origin,
  // and a reload loads the failed address again.
  webkit_web_view_load_alternate_html(view_, page.c_str(), address.c_str(), address.c_str());
}

gboolean OfflinePage::on_load_failed(WebKitWebView* /*view*/, WebKitLoadEvent /*event*/,
                                     const char* uri, GError* error, gpointer self) noexcept {
  auto& page = *static_cast<OfflinePage*>(self);
  // Set before the checks below, so load_failed() also reports failures left to the engine.
  page.failed_ = true;
  if (uri == nullptr || !is_web_address(uri) || !is_connection_failure(error)) return FALSE;
  try {
    page.show(classify(error, page.monitor_), uri, error->message != nullptr ? error->message : "");
    // TRUE tells the engine the failure is handled, which keeps its own error page away.
    return TRUE;
  } catch (...) {
    return FALSE;  // the engine's own error page
  }
}

gboolean OfflinePage::on_tls_failed(WebKitWebView* /*view*/, const char* uri,
                                    GTlsCertificate* /*certificate*/,
                                    GTlsCertificateFlags /*errors*/, gpointer self) noexcept {
  auto& page = *static_cast<OfflinePage*>(self);
  page.failed_ = true;
  if (uri == nullptr || !is_web_address(uri)) return FALSE;
  try {
    // This signal carries no GError, so the problem is fixed and there is no detail to show.
    page.show(core::LoadProblem::InsecureConnection, uri, "");
    return TRUE;
  } catch (...) {
    return FALSE;
  }
}

void OfflinePage::on_load_changed(WebKitWebView* /*view*/, WebKitLoadEvent event,
                                  gpointer self) noexcept {
  auto& page = *static_cast<OfflinePage*>(self);
  if (event == WEBKIT_LOAD_STARTED) {
    page.failed_ = false;
    // The mark is used up by one load: the next one starts with pending_ false and counts as an
    // ordinary page.
    page.loading_ours_ = page.pending_;
    page.pending_ = false;
  } else if (event == WEBKIT_LOAD_COMMITTED) {
    // Changed at the commit, not the start, since the old page stays in view until then. An
    // ordinary page's commit sets it to false.
    page.showing_ = page.loading_ours_;
    page.loading_ours_ = false;
  }
}

void OfflinePage::on_network_changed(GNetworkMonitor* /*monitor*/, gboolean available,
                                     gpointer self) noexcept {
  auto& page = *static_cast<OfflinePage*>(self);
  // Reloading our page loads the failed address again, under the navigation policy.
  if (available && page.showing_) webkit_web_view_reload(page.view_);
}

}  // namespace shell::platform::gtk
