// The web engine side of the Win32 backend. Two places matter to everything that plugs into
// the engine:
//   WebEnvironment::create  - the one engine environment of the application (runtime, user
//                             data folder, the local scheme's registration); made when the
//                             first window is, started with its web view, started anew when
//                             a web view's creation is tried again or its browser process
//                             ended.
//   create_web_view         - every web view; per-view set-up (settings, page scripts, event
//                             handlers) goes there, before its first navigation.
// The engine creates both asynchronously; each call dispatches the thread's messages until the
// engine has answered, so the event loop keeps running meanwhile.
#pragma once

#include <expected>
#include <memory>
#include <string>
#include <variant>

#include "../platform.hpp"
#include "close_request.hpp"
#include "com.hpp"
#include "downloads.hpp"
#include "event_loop.hpp"
#include "event_registrations.hpp"
#include "webview2_api.hpp"
#include "webview2_runtime.hpp"

namespace shell::platform::win32 {

class TopLevelWindow;

// Why an engine creation step gave no object: the engine's failure code, or the program's own
// stop (its loop is ending, or the wait was asked for inside an engine callback). An engine
// code is never taken for the program's stop, whatever its value (E_ABORT included).
using StepFailure = std::variant<HRESULT, EventLoop::WaitStop>;

class WebEnvironment {
 public:
  // Website data and cookies persist in %LOCALAPPDATA%\<identifier>. Without a usable
  // runtime, shows the dialog that says so and fails once the user has dismissed it.
  static Result<std::unique_ptr<WebEnvironment>> create(const Context& context);
  WebEnvironment(const Context& context, LoadedRuntime runtime, std::wstring user_data);
  ~WebEnvironment();
  WebEnvironment(const WebEnvironment&) = delete;
  WebEnvironment& operator=(const WebEnvironment&) = delete;

  [[nodiscard]] const Context& context() const noexcept { return context_; }
  // The engine's environment, started on first use (dispatching the thread's messages until
  // the engine answers).
  [[nodiscard]] std::expected<wv2::ICoreWebView2Environment*, StepFailure> start();
  // The next start() makes a new environment from the runtime as it is found now (an update
  // may have replaced it); web views made so far keep theirs. Fails when no runtime is usable.
  [[nodiscard]] std::expected<void, RuntimeError> restart();
  // The browser process of `lost` ended, and every web view made from it with it: restart(),
  // unless the environment was replaced already (another window's web view had it too).
  [[nodiscard]] std::expected<void, RuntimeError> replace(wv2::ICoreWebView2Environment* lost);
  // The started environment; null before start() succeeded.
  [[nodiscard]] wv2::ICoreWebView2Environment* environment() const noexcept {
    return environment_.get();
  }

 private:
  const Context& context_;
  LoadedRuntime runtime_;
  std::wstring user_data_;
  ComPtr<wv2::ICoreWebView2Environment> environment_;
};

// One web view: the controller that places it in its window, the view itself, the environment
// it was made from, the event handlers it added, the address its top document was last on, and
// what its window asks about before it closes.
struct WebView {
  ComPtr<wv2::ICoreWebView2Controller> controller;
  ComPtr<wv2::ICoreWebView2> view;
  ComPtr<wv2::ICoreWebView2Environment> environment;
  EventRegistrations events;
  std::shared_ptr<RunningDownloads> downloads;
  std::shared_ptr<PageLeave> leave;
  // Read from the view at each completed top-level navigation, so that it is known once the
  // view no longer answers; empty before the first.
  std::shared_ptr<std::wstring> address = std::make_shared<std::wstring>();
  WebView() = default;
  WebView(const WebView&) = delete;
  WebView& operator=(const WebView&) = delete;
  // Closes the controller: the engine lets go of the window before it is destroyed.
  ~WebView();
  // Removes every event handler, so that none runs into a window that is going, then closes
  // the controller.
  void close() noexcept;
};

// Creates the web view of `window` with its settings, page scripts, navigation policy, local
// origin and guards. A failed creation is tried again a few times from a new environment of
// the runtime found anew, after growing waits during which the loop runs; fails with each
// attempt's engine error. An engine that reports no runtime shows the dialog that says so. Once
// the page lets the window close, `may_close` is posted to the window.
[[nodiscard]] Result<std::unique_ptr<WebView>> create_web_view(WebEnvironment& web,
                                                               TopLevelWindow& window,
                                                               UINT may_close);

// Makes `window`'s web view again after the browser process of `lost` ended: the runtime found
// anew, a new environment (unless another window's web view has made one already), a new
// controller with every handler, tried again as a first creation is. Loads nothing.
[[nodiscard]] Result<std::unique_ptr<WebView>> recreate_web_view(
    WebEnvironment& web, wv2::ICoreWebView2Environment* lost, TopLevelWindow& window,
    UINT may_close);

// Starts loading the window's content: an external address, or a path on the local origin.
void load_content(wv2::ICoreWebView2* view, const WindowContent& content);

}  // namespace shell::platform::win32
