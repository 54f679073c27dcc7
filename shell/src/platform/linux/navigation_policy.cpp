#include "platform/linux/navigation_policy.hpp"

#include "core/navigation.hpp"
#include "core/trust.hpp"
#include "platform/linux/origin_guards.hpp"
#include "platform/linux/window.hpp"
#include "shell/fatal.hpp"

namespace shell::platform::gtk {

namespace {

// The one decision the four sites below ask: whether `target` may be the view's top document.
// A refused target has been handed to the opener by the hook; the site then stops the load.
bool decide(const TopLevelWindow& window, const char* target) noexcept {
  if (target == nullptr) return true;
  try {
    return core::allow_top_level_navigation(window.navigation_hook(), target);
  } catch (...) {
    fatal("the navigation hook failed");
  }
}

// What the engine would save rather than show: an attachment, or a type it cannot show.
bool is_download(WebKitResponsePolicyDecision* decision) noexcept {
  if (!webkit_response_policy_decision_is_mime_type_supported(decision)) return true;
  WebKitURIResponse* response = webkit_response_policy_decision_get_response(decision);
  SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
  if (headers == nullptr) return false;
  char* disposition = nullptr;
  if (!soup_message_headers_get_content_disposition(headers, &disposition, nullptr)) return false;
  const bool attachment = g_ascii_strcasecmp(disposition, "attachment") == 0;
  g_free(disposition);
  return attachment;
}

gboolean on_decide_policy(WebKitWebView* /*view*/, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer self) noexcept {
  const auto& window = *static_cast<const TopLevelWindow*>(self);
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
      // Decided at the response, where the main frame is known.
      return FALSE;
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      // A web view never opens a second window.
      webkit_policy_decision_ignore(decision);
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
      auto* response_decision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      WebKitURIResponse* response = webkit_response_policy_decision_get_response(response_decision);
      if (!webkit_response_policy_decision_is_main_frame_main_resource(response_decision)) {
        // A frame's own document that is a file is never saved. Only a frame whose committed
        // document is the service's could be let through, and the engine says neither which frame a
        // response is for nor what that frame holds; the request tells nothing either: a stranger
        // frame's server that redirects the frame's first request to a file on the service's host
        // gives a response on the service's address, with the embedding page's Referer. The service
        // offers its files through links of its pages and <a download>, which do not come here.
        if (is_download(response_decision)) {
          webkit_policy_decision_ignore(decision);
          return TRUE;
        }
        return FALSE;
      }
      if (is_download(response_decision)) {
        // Not a page to show but a file, wherever it was redirected to (signed links to a
        // storage host): judged as a download, by the document that started it.
        webkit_policy_decision_download(decision);
        return TRUE;
      }
      if (decide(window, webkit_uri_response_get_uri(response))) return FALSE;
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
  }
  return FALSE;
}

gboolean on_load_failed(WebKitWebView* /*view*/, WebKitLoadEvent /*event*/, const char* uri,
                        GError* error, gpointer self) noexcept {
  const auto& window = *static_cast<const TopLevelWindow*>(self);
  if (error->domain == WEBKIT_POLICY_ERROR &&
      error->code == WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) {
    // Our own cancellation: the view stays on its page, with no error page.
    return TRUE;
  }
  if (error->domain == WEBKIT_NETWORK_ERROR && error->code == WEBKIT_NETWORK_ERROR_CANCELLED) {
    return FALSE;  // replaced by another navigation or stopped: nothing to decide
  }
  // The load ended before any response: a scheme the engine cannot load (mailto:, custom
  // schemes), a host that does not resolve or answer. The hook still decides where the
  // address belongs; a refused one leaves the view on its page without an error page.
  return decide(window, uri) ? FALSE : TRUE;
}

gboolean on_load_failed_with_tls_errors(WebKitWebView* /*view*/, const char* uri,
                                        GTlsCertificate* /*certificate*/,
                                        GTlsCertificateFlags /*errors*/, gpointer self) noexcept {
  const auto& window = *static_cast<const TopLevelWindow*>(self);
  return decide(window, uri) ? FALSE : TRUE;
}

// An about: page (about:blank) never gets a response decision: the engine commits it before
// the shell can ask. Its navigation action cannot be refused instead, since it does not tell
// the main frame's from a frame's own about:blank, and stopping the load when it starts is
// too late. Once the view has shown a page, a refused one is undone by going back, which
// brings the previous page back from the engine's page cache where it can.
void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) noexcept {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  const char* uri = webkit_web_view_get_uri(view);
  if (uri == nullptr || !g_str_has_prefix(uri, "about:")) return;
  if (!webkit_web_view_can_go_back(view)) return;
  const auto& window = *static_cast<const TopLevelWindow*>(self);
  if (!decide(window, uri)) webkit_web_view_go_back(view);
}

// Requests to open a new window (window.open, target="_blank") create nothing.
GtkWidget* on_create(WebKitWebView* /*view*/, WebKitNavigationAction* /*action*/,
                     gpointer /*self*/) noexcept {
  return nullptr;
}

}  // namespace

NavigationPolicyInstalled install_navigation_policy(WebKitWebView* view, TopLevelWindow& window,
                                                    SignalConnections& signals) {
  signals.connect(view, "decide-policy", G_CALLBACK(&on_decide_policy), &window);
  signals.connect(view, "load-failed", G_CALLBACK(&on_load_failed), &window);
  signals.connect(view, "load-failed-with-tls-errors", G_CALLBACK(&on_load_failed_with_tls_errors),
                  &window);
  signals.connect(view, "create", G_CALLBACK(&on_create), &window);
  signals.connect(view, "load-changed", G_CALLBACK(&on_load_changed), &window);
  return NavigationPolicyInstalled(view);
}

}  // namespace shell::platform::gtk
