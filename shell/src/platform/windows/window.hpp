// A top-level window whose client area holds one web view: title, client size and minimum
// client size in logical pixels at its monitor's DPI, and its icon.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "../platform.hpp"
#include "handles.hpp"

namespace shell::platform::win32 {

class TopLevelWindow {
 public:
  // Creates the window hidden. Fails with the system's description.
  static Result<std::unique_ptr<TopLevelWindow>> create(const WindowSpec& spec);

  struct Key {  // only create() makes windows
   private:
    friend class TopLevelWindow;
    Key() = default;
  };
  explicit TopLevelWindow(Key) {}
  // Destroys the window if it still exists.
  ~TopLevelWindow();
  TopLevelWindow(const TopLevelWindow&) = delete;
  TopLevelWindow& operator=(const TopLevelWindow&) = delete;

  [[nodiscard]] HWND handle() const noexcept { return window_; }
  // Shows the window; from then on `on_destroyed` runs once when the window is gone.
  void show(std::function<void()> on_destroyed);

 private:
  static LRESULT CALLBACK procedure(HWND, UINT, WPARAM, LPARAM) noexcept;
  LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam) noexcept;

  HWND window_ = nullptr;
  std::optional<std::pair<double, double>> min_size_;  // logical pixels
  UniqueIcon big_icon_, small_icon_;
  std::function<void()> on_destroyed_;
};

}  // namespace shell::platform::win32
