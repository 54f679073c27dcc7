// The Win32 backend: the main thread's message loop, the web engine and its top-level windows.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "../common_backend.hpp"
#include "com.hpp"
#include "event_loop.hpp"
#include "shell/fatal.hpp"
#include "single_instance.hpp"
#include "web_view.hpp"
#include "window.hpp"

namespace shell::platform::win32 {

class PageBridge;

class Win32Backend final : public CommonBackend<Win32Backend, TopLevelWindow, PageBridge> {
 public:
  static Result<std::unique_ptr<Win32Backend>> create(const Context& context);
  Win32Backend(const Context& context, ComApartment apartment, std::unique_ptr<EventLoop> loop);
  ~Win32Backend() override;
  Win32Backend(const Win32Backend&) = delete;
  Win32Backend& operator=(const Win32Backend&) = delete;

  int run(LoopCallbacks callbacks) override;
  void exit(int code) override;

  // The engine's environment, made when the first window is created. Asking for it before then
  // is a fault in the backend and ends the process at once.
  [[nodiscard]] WebEnvironment& web() noexcept {
    if (!web_) fatal("the web engine's environment was asked for before the first window");
    return *web_;
  }

  // The engine cannot go on: reports why and ends the loop with the failure code.
  void engine_failed(std::string_view reason) noexcept;

 private:
  friend CommonBackend;
  // Looks for the engine's runtime and makes its environment, once, for the first window.
  Result<void> prepare_engine();
  // Shows the window; it is forgotten once destroyed.
  void show(TopLevelWindow& window);
  // The last window is gone: the loop ends with 0.
  void end_loop() noexcept;

  ComApartment apartment_;  // first in, last out: COM outlives everything below
  std::unique_ptr<EventLoop> loop_;
  std::unique_ptr<WebEnvironment> web_;
  // This session's running copy, when it is this process; a later start that handed over to
  // another copy runs no loop and ends with 0.
  std::unique_ptr<SingleInstance> instance_;
  bool handed_over_ = false;
  bool shown_ = false;
};

}  // namespace shell::platform::win32
