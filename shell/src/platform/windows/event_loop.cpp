/*
 * Runs a thread's message loop around a message-only window, whose private messages carry the
 * start signal, the exit request and the deferred tasks. run() and pump_until() both dispatch the
 * thread's messages; a pump that meets the quit message posts it again, so that run() ends too.
 * Thread-local state ties the parts together: EngineCallback counts the engine callbacks in
 * progress, the pumps refuse to start while there are any, and tasks from after_engine_callbacks
 * wait until there are none.
 */
#include "event_loop.hpp"

#include <cstdio>
#include <exception>
#include <utility>

#include "core/boundary.hpp"
#include "text.hpp"

namespace shell::platform::win32 {
namespace {

constexpr const wchar_t* kClassName = L"ShellEventLoop";
constexpr UINT kReady = WM_APP + 1;
constexpr UINT kExit = WM_APP + 2;
// Runs the tasks of after_engine_callbacks.
constexpr UINT kAfterCallbacks = WM_APP + 3;

// How many engine callbacks the thread is inside (they can nest: a handler may call the engine,
// which may raise another event at once).
thread_local int engine_callbacks = 0;
// The loop made on this thread, which runs its after_engine_callbacks tasks.
thread_local EventLoop* thread_loop = nullptr;
// Its message to run them was reached inside an engine callback: posted again once the
// outermost one returns.
thread_local bool after_callbacks_held = false;

}  // namespace

Result<std::unique_ptr<EventLoop>> EventLoop::create() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = &EventLoop::procedure;
  window_class.hInstance = instance;
  window_class.lpszClassName = kClassName;
  // The class stays registered for the process, so a later create() finds it there and goes on.
  if (!RegisterClassExW(&window_class) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    return fail("cannot create the event loop: " + describe_system_error(GetLastError()));
  }
  HWND messages =
      CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
  if (messages == nullptr) {
    return fail("cannot create the event loop: " + describe_system_error(GetLastError()));
  }
  auto loop = std::make_unique<EventLoop>(Key{}, messages);
  // Messages sent during CreateWindowExW arrive before this pointer is set; procedure() then finds
  // null and leaves them to DefWindowProcW.
  SetWindowLongPtrW(messages, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(loop.get()));
  thread_loop = loop.get();
  return loop;
}

EventLoop::~EventLoop() {
  if (thread_loop == this) thread_loop = nullptr;
  // Cleared first: DestroyWindow sends messages to procedure() while it runs, and they must not
  // reach a loop being destroyed.
  SetWindowLongPtrW(messages_, GWLP_USERDATA, 0);
  DestroyWindow(messages_);
}

int EventLoop::run(LoopCallbacks callbacks) {
  callbacks_ = std::move(callbacks);
  PostMessageW(messages_, kReady, 0, 0);
  MSG message{};
  for (;;) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) return static_cast<int>(message.wParam);
    if (got == -1) return kFailureExitCode;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

EventLoop::EngineCallback::EngineCallback() noexcept {
  ++engine_callbacks;
}

EventLoop::EngineCallback::~EngineCallback() {
  // With two nested callbacks, the inner one takes the count from 2 to 1 and returns with the flag
  // untouched; the outer one takes it to 0, clears the flag and posts the message.
  if (--engine_callbacks > 0 || !std::exchange(after_callbacks_held, false)) return;
  if (thread_loop != nullptr) PostMessageW(thread_loop->messages_, kAfterCallbacks, 0, 0);
}

Result<void> EventLoop::after_engine_callbacks(std::function<void()> task) {
  EventLoop* loop = thread_loop;
  if (loop == nullptr) return fail("no event loop runs on this thread");
  loop->after_callbacks_.push_back(std::move(task));
  if (loop->after_callbacks_.size() > 1) return {};  // their message is on its way already
  if (!PostMessageW(loop->messages_, kAfterCallbacks, 0, 0)) {
    // Read before clear(), since destroying the task may overwrite the error. The queue holds just
    // this task, so clearing it loses no other and lets the next call post again.
    const DWORD error = GetLastError();
    loop->after_callbacks_.clear();
    return fail(describe_system_error(error));
  }
  return {};
}

void EventLoop::run_after_callbacks() noexcept {
  if (inside_engine_callback()) {
    after_callbacks_held = true;
    return;
  }
  // The list is taken out first: a task queued by one of these lands in an empty list and posts
  // its own message, and the iteration never sees the vector change.
  for (auto& task : std::exchange(after_callbacks_, {})) {
    core::at_boundary_or_skip("the event loop", task);
  }
}

bool EventLoop::inside_engine_callback() noexcept {
  return engine_callbacks > 0;
}

std::expected<void, EventLoop::WaitStop> EventLoop::pump_until(const std::function<bool()>& done) {
  if (inside_engine_callback()) return std::unexpected(WaitStop::InsideEngineCallback);
  MSG message{};
  // The condition is tested before each wait, so nothing is dispatched if it already holds. A
  // change made without a message goes unnoticed until the next message arrives.
  while (!done()) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return std::unexpected(WaitStop::Ending);
    }
    if (got == -1) {
      PostQuitMessage(kFailureExitCode);
      return std::unexpected(WaitStop::Ending);
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return {};
}

std::expected<void, EventLoop::WaitStop> EventLoop::pump_for(std::chrono::milliseconds delay) {
  if (inside_engine_callback()) return std::unexpected(WaitStop::InsideEngineCallback);
  // The clock decides, not the timer: at tick 1000 with a delay of 250 the deadline is 1250, and a
  // wake at 1248 only makes the pump wait for the timer's next tick. Other messages may wake it
  // earlier in the same way.
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(delay.count());
  // A thread timer: its WM_TIMER carries no window and no procedure, and only wakes the pump.
  const UINT_PTR timer = SetTimer(nullptr, 0, static_cast<UINT>(delay.count()), nullptr);
  if (timer == 0) return {};  // no timer to wait with: go on at once
  const auto waited = pump_until([deadline] { return GetTickCount64() >= deadline; });
  KillTimer(nullptr, timer);
  return waited;
}

void EventLoop::exit(int code) noexcept {
  // PostQuitMessage acts on the calling thread alone, so the code travels to the window's thread,
  // where procedure() calls it.
  PostMessageW(messages_, kExit, static_cast<WPARAM>(code), 0);
}

LRESULT CALLBACK EventLoop::procedure(HWND window, UINT message, WPARAM wparam,
                                      LPARAM lparam) noexcept {
  auto* loop = reinterpret_cast<EventLoop*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (loop != nullptr && message == kReady) {
    core::at_boundary("the event loop", [loop] {
      // Taken out before the call, so a second kReady message would find it empty and do nothing.
      if (auto ready = std::exchange(loop->callbacks_.on_ready, nullptr)) ready();
    });
    return 0;
  }
  if (loop != nullptr && message == kAfterCallbacks) {
    loop->run_after_callbacks();
    return 0;
  }
  if (message == kExit) {
    PostQuitMessage(static_cast<int>(wparam));
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace shell::platform::win32
