// A page's full screen: the window covers its monitor only with a notice of its own above the
// page, out of the page's reach: whose page it is (the top document's host; the engine does not
// say which frame asked) and "Pulsa Esc para salir de la pantalla completa". Esc leaves whatever
// the page does: the window takes the key before the page sees it and goes back by itself.
#pragma once

#include <string_view>

#include "event_registrations.hpp"
#include "webview2_api.hpp"
#include "win32.hpp"

namespace shell::platform::win32 {

class TopLevelWindow;

class PageFullScreen {
 public:
  // For `window`; the notice is a window it owns, which goes with it.
  explicit PageFullScreen(HWND window);
  PageFullScreen(const PageFullScreen&) = delete;
  PageFullScreen& operator=(const PageFullScreen&) = delete;

  // The window covers its monitor, without its frame, and the notice for the top document at
  // `top_document` shows above the page. Nothing happens without the notice.
  void enter(std::string_view top_document) noexcept;
  // The window goes back to where and how it was, and the notice goes.
  void leave() noexcept;
  [[nodiscard]] bool active() const noexcept { return active_; }

 private:
  HWND window_;
  HWND notice_ = nullptr;  // owned by the window, destroyed with it
  bool active_ = false;
  WINDOWPLACEMENT before_{};
  LONG_PTR style_before_ = 0;
};

// The window follows the page of `view` into full screen and out of it
// (ContainsFullScreenElementChanged), and Esc pressed in the view while it is full screen
// leaves it (AcceleratorKeyPressed of `controller`, handled: the page never gets the key).
void install_page_fullscreen(wv2::ICoreWebView2Controller* controller, wv2::ICoreWebView2* view,
                             TopLevelWindow& window, EventRegistrations& events);

}  // namespace shell::platform::win32
