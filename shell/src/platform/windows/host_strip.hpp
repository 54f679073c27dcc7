// Whose page it is: whenever the window's top document is not the service's, a strip across the
// top of the window's client area names its host (core::host_strip), and the web view takes the
// rest. The strip is a window of the program's beside the page, so the page can neither reach
// nor cover it; the window's title stays the application's.
#pragma once

#include <memory>
#include <string_view>

#include "event_registrations.hpp"
#include "shell/window.hpp"
#include "webview2_api.hpp"
#include "win32.hpp"

namespace shell::platform::win32 {

class TopLevelWindow;

class HostStrip {
 public:
  // A hidden strip in `window`; it goes with the window. `classify` outlives this.
  HostStrip(HWND window, const OriginClassifier& classify);
  HostStrip(const HostStrip&) = delete;
  HostStrip& operator=(const HostStrip&) = delete;

  // Shows the host of the top document at `top_document`, or hides the strip for the
  // service's. The window places its web view again afterwards (place()).
  void show_for(std::string_view top_document) noexcept;
  // Lays the strip across the top of the client area `client` and returns the height it takes
  // there, in device pixels: 0 while it is hidden.
  int place(const RECT& client) noexcept;

 private:
  HWND window_;
  const OriginClassifier& classify_;
  HWND strip_ = nullptr;  // a child of the window, destroyed with it
  bool shown_ = false;
};

class OfflinePage;

// Keeps the strip of `window` in step with the top document of `view`: once a new one is the
// view's (SourceChanged), before its content shows. The window's own page about a failed load
// (`offline`) is named by the address that failed, as on Linux, where it has that address.
void install_host_strip(wv2::ICoreWebView2* view, TopLevelWindow& window,
                        std::shared_ptr<const OfflinePage> offline, EventRegistrations& events);

}  // namespace shell::platform::win32
