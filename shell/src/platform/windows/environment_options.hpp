// The options object handed to the engine when it starts: the interface release the binding
// targets, and the registration of the application's local scheme.
#pragma once

#include <string>

#include "com.hpp"
#include "webview2_api.hpp"

namespace shell::platform::win32 {

// The scheme is registered with an authority ("scheme://host" origins), as secure, and with
// its own origin as the only allowed one: the engine gates every request that carries an
// Origin header (fetches, and every POST, even a same-origin one) on that list, so the local
// origin's own requests pass and no other origin may fetch from it.
ComPtr<IUnknown> make_environment_options(std::wstring local_scheme, std::wstring local_origin);

}  // namespace shell::platform::win32
