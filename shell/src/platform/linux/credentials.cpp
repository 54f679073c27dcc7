// HTTP authentication: the engine's credential dialog only for trusted origins. A refused
// frame (or a refused top-level host, whose challenge comes before the navigation policy sees
// its response) gets its 401 instead of a dialog over the service's window.
#include "platform/linux/gobject_ptr.hpp"
#include "platform/linux/origin_guards.hpp"

namespace shell::platform::gtk {

namespace {

gboolean on_authenticate(WebKitWebView* view, WebKitAuthenticationRequest* request,
                         gpointer /*unused*/) noexcept {
  // A proxy's challenge concerns the user's own network, not a page.
  if (webkit_authentication_request_is_for_proxy(request)) return FALSE;
  WebKitSecurityOrigin* origin = webkit_authentication_request_get_security_origin(request);
  GCharPtr text(origin != nullptr ? webkit_security_origin_to_string(origin) : nullptr);
  if (origin != nullptr) webkit_security_origin_unref(origin);
  if (text && view_trusts(view, text.get())) return FALSE;  // the engine's dialog
  // Going on without credentials gives the page the server's 401 response; cancelling would
  // abort the load, and a refused top-level address would never reach the navigation policy.
  webkit_authentication_request_authenticate(request, nullptr);
  return TRUE;
}

}  // namespace

void install_credential_guard(WebKitWebView* view) {
  g_signal_connect(view, "authenticate", G_CALLBACK(&on_authenticate), nullptr);
}

}  // namespace shell::platform::gtk
