// The Win32 backend: the main thread's message loop, the web engine and its top-level windows.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "../platform.hpp"
#include "com.hpp"
#include "core/window_table.hpp"
#include "event_loop.hpp"
#include "shell/fatal.hpp"
#include "web_view.hpp"
#include "window.hpp"

namespace shell::platform::win32 {

class PageBridge;

class Win32Backend final : public Backend {
 public:
  static Result<std::unique_ptr<Win32Backend>> create(const Context& context);
  Win32Backend(const Context& context, ComApartment apartment, std::unique_ptr<EventLoop> loop);
  ~Win32Backend() override;
  Win32Backend(const Win32Backend&) = delete;
  Win32Backend& operator=(const Win32Backend&) = delete;

  int run(LoopCallbacks callbacks) override;
  Result<void> create_window(WindowSpec spec) override;
  void exit(int code) override;
  void add_page_command(std::string_view module, std::string_view operation,
                        bridge::Handler handler) override;

  // The window with this label, or nullptr. Windows live until the user closes them.
  [[nodiscard]] TopLevelWindow* find_window(std::string_view label) const {
    return windows_.find(label);
  }
  [[nodiscard]] const core::WindowTable<TopLevelWindow>& windows() const noexcept {
    return windows_;
  }
  [[nodiscard]] const Context& context() const noexcept { return context_; }
  // The engine's environment, made when the first window is created. Asking for it before then
  // is a fault in the backend and ends the process at once.
  [[nodiscard]] WebEnvironment& web() noexcept {
    if (!web_) fatal("the web engine's environment was asked for before the first window");
    return *web_;
  }
  // The page bridge that every web view of this backend reports to.
  [[nodiscard]] PageBridge& page_bridge() noexcept { return *page_bridge_; }

  // The engine cannot go on: reports why and ends the loop with the failure code.
  void engine_failed(std::string_view reason) noexcept;

 private:
  void forget_window(const TopLevelWindow& window);

  const Context& context_;
  ComApartment apartment_;  // first in, last out: COM outlives everything below
  std::unique_ptr<EventLoop> loop_;
  std::unique_ptr<WebEnvironment> web_;
  std::unique_ptr<PageBridge> page_bridge_;
  core::WindowTable<TopLevelWindow> windows_;
};

}  // namespace shell::platform::win32
