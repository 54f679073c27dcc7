// Application protocols (ms-teams:, zoommtg:, mailto: and every other scheme registered with
// the system) that a document of the web view asks for. The engine raises
// LaunchingExternalUriScheme for them (runtimes with ICoreWebView2_18), for frames as well,
// and without a handler asks the user whether to open the protocol's application. A request
// whose initiating origin is not trusted is cancelled, which also keeps the engine's prompt
// away; an http, https, mailto or tel address among them is handed to the opener instead, as
// a refused navigation is. Older runtimes have no such event: their prompt stays.
#pragma once

#include "event_registrations.hpp"
#include "webview2_api.hpp"

namespace shell::platform::win32 {

class TopLevelWindow;

void install_external_scheme_handling(wv2::ICoreWebView2* view, TopLevelWindow& window,
                                      EventRegistrations& events);

}  // namespace shell::platform::win32
