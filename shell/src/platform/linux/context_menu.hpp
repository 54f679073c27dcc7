// The page's context menu: the engine's items that would open a new window are taken out (the
// shell opens none), and a link to an http or https address gets an item that opens it in the
// desktop's default browser through the opener.
#pragma once

#include <webkit/webkit.h>

namespace shell::platform::gtk {

// For the life of `view`.
void install_context_menu(WebKitWebView* view);

}  // namespace shell::platform::gtk
