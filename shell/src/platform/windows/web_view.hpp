// The web view that fills a window's client area.
#pragma once

#include "../platform.hpp"
#include "win32.hpp"

namespace shell::platform::win32 {

// Puts a web view for `spec` into the window. When no WebView2 runtime is available to the
// user, shows the dialog that says so and fails once it is dismissed.
Result<void> attach_web_view(HWND window, const WindowSpec& spec);

}  // namespace shell::platform::win32
