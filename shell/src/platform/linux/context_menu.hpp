// The page's context menu: the engine's items that would open a new window are taken out (the
// shell opens none), and a link to an http or https address gets an item that opens it in the
// desktop's default browser through the opener.
#pragma once

#include <webkit/webkit.h>

#include "platform/linux/signal_connections.hpp"

namespace shell::platform::gtk {

// Kept in `signals`.
void install_context_menu(WebKitWebView* view, SignalConnections& signals);

}  // namespace shell::platform::gtk
