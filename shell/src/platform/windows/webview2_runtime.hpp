// Whether a Microsoft Edge WebView2 runtime is available to the current user.
#pragma once

#include <optional>
#include <string>

namespace shell::platform::win32 {

// The version of the runtime that WebView2Loader.dll, loaded from the executable's own folder,
// reports for this user; nullopt when the loader is missing or finds no runtime.
std::optional<std::wstring> available_webview2_version();

// The task dialog that tells the user the runtime is missing and where to get it. Returns
// when the user dismisses it.
void show_missing_webview2_dialog();

}  // namespace shell::platform::win32
