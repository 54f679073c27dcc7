// Application protocols (ms-teams:, zoommtg:, mailto: and every other scheme registered with
// the system) that a document of the web view asks for. The engine raises
// LaunchingExternalUriScheme for them (runtimes with ICoreWebView2_18), for frames as well,
// and without a handler asks the user whether to open the protocol's application. Only a
// trusted top document is heard, once per user gesture (core::answer_app_protocol): its
// http, https, mailto or tel address goes to the opener, any other to the engine's prompt.
// Everything else is cancelled, which also keeps the engine's prompt away. Older runtimes
// have no such event: their prompt stays.
#pragma once

#include "event_registrations.hpp"
#include "webview2_api.hpp"

namespace shell::platform::win32 {

class TopLevelWindow;

void install_external_scheme_handling(wv2::ICoreWebView2* view, TopLevelWindow& window,
                                      EventRegistrations& events);

}  // namespace shell::platform::win32
