// HTTP authentication: the engine's credential dialog only where core::answer_challenge says
// so. A refused frame (or a refused top-level host, whose challenge comes before the
// navigation policy sees its response) gets its 401 instead of a dialog over the service's
// window.
//
// The engine says whether a challenge is the proxy's, but not which frame's request met it.
// The asker counts as the top document when its origin is the origin of the address the view
// is at (during a load, the address being loaded), as a frame otherwise.
#include "platform/linux/gobject_ptr.hpp"
#include "platform/linux/origin_guards.hpp"

namespace shell::platform::gtk {

namespace {

gboolean on_authenticate(WebKitWebView* view, WebKitAuthenticationRequest* request,
                         gpointer guards) noexcept {
  const bool for_proxy = webkit_authentication_request_is_for_proxy(request) != FALSE;
  WebKitSecurityOrigin* origin = webkit_authentication_request_get_security_origin(request);
  GCharPtr text(origin != nullptr ? webkit_security_origin_to_string(origin) : nullptr);
  if (origin != nullptr) webkit_security_origin_unref(origin);
  const char* page = webkit_web_view_get_uri(view);
  const std::string_view asker = text ? text.get() : "";
  // Against the page loading: a top-level page's challenge comes before it is committed.
  const core::Asker judged =
      static_cast<const OriginGuards*>(guards)->judge(asker, page != nullptr ? page : "");
  const auto answer = core::answer_challenge(judged.trust, judged.position, for_proxy);
  if (answer == core::ChallengeAnswer::Prompt) return FALSE;  // the engine's dialog
  // Going on without credentials gives the page the server's 401 response; cancelling would
  // abort the load, and a refused top-level address would never reach the navigation policy.
  webkit_authentication_request_authenticate(request, nullptr);
  return TRUE;
}

}  // namespace

void install_credential_guard(WebKitWebView* view, OriginGuards& guards,
                              SignalConnections& signals) {
  signals.connect(view, "authenticate", G_CALLBACK(&on_authenticate), &guards);
}

}  // namespace shell::platform::gtk
