// The application's local origin (shell/local_origin.hpp), served from the asset table.
#pragma once

#include <webkit/webkit.h>

#include "shell/assets.hpp"
#include "shell/local_origin.hpp"

namespace shell::platform::gtk {

// Registers the scheme on `context`, before any view of it exists. It is registered as secure
// (its pages are a secure context and load no mixed content) and as local, so that remote pages
// can neither embed it nor navigate to it; the application's own views load it directly.
// Requests are answered from `assets` (may be null: every path is then not found), which must
// outlive the context. A host other than the local origin's is not found either.
void register_local_scheme(WebKitWebContext* context, const Assets* assets);

}  // namespace shell::platform::gtk
