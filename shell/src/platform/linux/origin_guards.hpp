// What a web view lets a page do beyond showing itself, decided by the trust rules of
// core/trust.hpp: ask for HTTP credentials, show script dialogs, start downloads, ask for
// permissions. A refused frame gets the 401, no dialog (prompt gives null, confirm false), no
// file and no question.
#pragma once

#include <webkit/webkit.h>

#include <string>
#include <string_view>

#include "core/trust.hpp"
#include "shell/window.hpp"

namespace shell::platform::gtk {

// Keeps a copy of `classify` with the view, follows its committed top document and installs
// the credential and script-dialog guards. Call before the view loads anything.
void install_origin_guards(WebKitWebView* view, WebKitUserContentManager* manager,
                           OriginClassifier classify);

// The trust of the origin of `address` in `view`; untrusted in a view the guards were never
// installed on.
[[nodiscard]] OriginTrust view_classifies(WebKitWebView* view, std::string_view address) noexcept;

// The address of the view's committed top document: what the user sees while another page
// loads. Empty before the first commit.
[[nodiscard]] std::string committed_top_document(WebKitWebView* view);

// Installed by install_origin_guards; each in a file of its own.
void install_credential_guard(WebKitWebView* view);
void install_script_dialog_guard(WebKitWebView* view, WebKitUserContentManager* manager);

}  // namespace shell::platform::gtk
