// Downloads: one from an address the window's trust check refuses is cancelled; the others are
// saved by the engine as it does by default (the user's Downloads folder, a name of its own
// that replaces no file, and the engine's download flyout).
#pragma once

#include "webview2_api.hpp"

namespace shell::platform::win32 {

class TopLevelWindow;

// Needs a runtime with download events; without them downloads keep the engine's default.
void install_download_handling(wv2::ICoreWebView2* view, TopLevelWindow& window);

}  // namespace shell::platform::win32
