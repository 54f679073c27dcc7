#include "webview.hpp"

#include "text.hpp"
#include "webview2_runtime.hpp"

namespace shell::platform::win32 {

Result<void> attach_web_view(HWND, const WindowSpec&) {
  const auto version = available_webview2_version();
  if (!version) {
    show_missing_webview2_dialog();
    return fail("failed to create the web view: no Microsoft Edge WebView2 runtime is available");
  }
  // The engine binding (environment, controller, navigation events, scripts) is not part of
  // this build yet.
  return fail("failed to create the web view: WebView2 runtime " + to_utf8(*version) +
              " found, but this build has no WebView2 engine binding yet");
}

}  // namespace shell::platform::win32
