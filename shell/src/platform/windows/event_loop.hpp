// The message loop of the main thread.
#pragma once

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <vector>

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

  // Runs until exit() or end(); calls `on_ready` once from the loop. Returns the exit code.
  int run(LoopCallbacks callbacks);
  // Ends the loop with the code. Safe to call from any thread.
  void exit(int code) noexcept;

  // Ends the loop with 0 once the messages being dispatched are done (the last window is gone).
  static void end() noexcept { PostQuitMessage(0); }

  // The code the loop ends with when code run from it fails unexpectedly.
  static constexpr int kFailureExitCode = 101;

  // Why a wait below did not run to its end.
  enum class WaitStop {
    // The loop was asked to end meanwhile; the request is passed on to run().
    Ending,
    // The wait was asked for from inside a web engine callback, where a nested message loop
    // hangs the engine: nothing was dispatched.
    InsideEngineCallback,
  };
  // Dispatches the thread's messages, as run() does, until `done` holds. The web engine answers
  // its asynchronous calls through these messages.
  static std::expected<void, WaitStop> pump_until(const std::function<bool()>& done);
  // Dispatches the thread's messages for `delay`, woken by a timer: a wait during which the
  // loop keeps running.
  static std::expected<void, WaitStop> pump_for(std::chrono::milliseconds delay);

  // Marks the calling thread as running a web engine callback while it lives; the waits above
  // refuse to run meanwhile. Every handler the backend gives the engine is run inside one.
  class EngineCallback {
   public:
    EngineCallback() noexcept;
    ~EngineCallback();
    EngineCallback(const EngineCallback&) = delete;
    EngineCallback& operator=(const EngineCallback&) = delete;
  };
  [[nodiscard]] static bool inside_engine_callback() noexcept;

  // Runs `task` on this thread from the loop's own queue, once every engine callback running
  // now has returned; never inside one (a task the queue reaches while one runs waits for the
  // outermost to return). It does not depend on any window, so it runs even when the window
  // that asked is closing, before the loop ends. Tasks run in the order given. Fails when no
  // loop was made on this thread, or the message cannot be posted.
  static Result<void> after_engine_callbacks(std::function<void()> task);

 private:
  static LRESULT CALLBACK procedure(HWND, UINT, WPARAM, LPARAM) noexcept;
  void run_after_callbacks() noexcept;

  HWND messages_;
  LoopCallbacks callbacks_;
  // after_engine_callbacks' tasks; while there are any, one message to run them is posted or
  // waits for the outermost engine callback to return.
  std::vector<std::function<void()>> after_callbacks_;
};

}  // namespace shell::platform::win32
