// What a web view lets only trusted origins do (see shell::TrustHook): ask for HTTP
// credentials, show script dialogs, start downloads. Frames on other origins get the 401,
// no dialog (prompt gives null, confirm false) and no file.
#pragma once

#include <webkit/webkit.h>

#include <string_view>

#include "shell/window.hpp"

namespace shell::platform::gtk {

// Keeps a copy of `trust` with the view and installs the credential and script-dialog guards.
// Call before the view loads anything.
void install_origin_guards(WebKitWebView* view, WebKitUserContentManager* manager, TrustHook trust);

// Whether the view trusts the origin of `address`; a view the guards were never installed on
// trusts nothing.
[[nodiscard]] bool view_trusts(WebKitWebView* view, std::string_view address) noexcept;

// Installed by install_origin_guards; each in a file of its own.
void install_credential_guard(WebKitWebView* view);
void install_script_dialog_guard(WebKitWebView* view, WebKitUserContentManager* manager);

}  // namespace shell::platform::gtk
