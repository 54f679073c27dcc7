// The message loop of the main thread, and the count of open windows that ends it.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "../platform.hpp"
#include "win32.hpp"

namespace shell::platform::win32 {

class EventLoop {
 public:
  // Creates the loop's message-only window on the calling thread, which must run the loop.
  static Result<std::unique_ptr<EventLoop>> create();

  struct Key {  // only create() makes loops
   private:
    friend class EventLoop;
    Key() = default;
  };
  EventLoop(Key, HWND messages) : messages_(messages) {}
  ~EventLoop();
  EventLoop(const EventLoop&) = delete;
  EventLoop& operator=(const EventLoop&) = delete;

  // Runs until exit() or until the last open window is gone (unless the callbacks keep it
  // running); calls `on_ready` once from the loop. Returns the exit code.
  int run(LoopCallbacks callbacks);
  // Ends the loop with the code. Safe to call from any thread.
  void exit(int code) noexcept;

  void window_opened() noexcept { ++open_windows_; }
  // When the last open window is gone the loop ends with 0.
  void window_closed() noexcept;

  // The code the loop ends with when code run from it fails unexpectedly.
  static constexpr int kFailureExitCode = 101;

  // Dispatches the thread's messages, as run() does, until `done` holds. The web engine answers
  // its asynchronous calls through these messages. false when the loop was asked to end
  // meanwhile: the request is passed on to run().
  static bool pump_until(const std::function<bool()>& done);
  // Dispatches the thread's messages for `delay`, woken by a timer: a wait during which the
  // loop keeps running. false when the loop was asked to end meanwhile.
  static bool pump_for(std::chrono::milliseconds delay);

 private:
  static LRESULT CALLBACK procedure(HWND, UINT, WPARAM, LPARAM) noexcept;

  HWND messages_;
  LoopCallbacks callbacks_;
  int open_windows_ = 0;
};

}  // namespace shell::platform::win32
