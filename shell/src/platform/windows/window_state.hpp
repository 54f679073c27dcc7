// Keeps a window's placement (its normal rectangle and whether it is maximised) and its page's
// zoom in the user's state folder, and gives a new window of the same label what was kept
// (core/window_state.hpp decides what of it is sound for the monitors there are now).
#pragma once

#include <string>

#include "../platform.hpp"
#include "core/window_state.hpp"
#include "event_registrations.hpp"
#include "webview2_api.hpp"
#include "win32.hpp"

namespace shell::platform::win32 {

class WindowState {
 public:
  // Reads what `file` (empty: nothing is kept) holds for the window of `spec`.
  WindowState(std::string file, const WindowSpec& spec);

  // Places the hidden window where it was saved, when that is sound (SetWindowPlacement, the
  // window left hidden); returns the command that first shows it.
  [[nodiscard]] int place(HWND window) const noexcept;
  // The zoom the page starts with.
  [[nodiscard]] double zoom() const noexcept { return restored_.zoom; }
  // Gives the web view the zoom it starts with, before its first page, and from then on saves
  // the state whenever the zoom changes (the keys, Ctrl 0 among them, and the wheel).
  void attach(HWND window, wv2::ICoreWebView2Controller* controller, EventRegistrations& events);
  // Saves the window's placement and the zoom of its web view. Best effort: a folder that
  // cannot be written keeps the state of this run only.
  void save(HWND window, wv2::ICoreWebView2Controller* controller) const noexcept;

 private:
  std::string file_;
  std::string label_;
  core::RestoredWindow restored_;
};

// The file that keeps the windows' states, in the user's state folder; empty when the system
// does not say where that folder is.
[[nodiscard]] std::string window_state_file(const Config& config);

}  // namespace shell::platform::win32
