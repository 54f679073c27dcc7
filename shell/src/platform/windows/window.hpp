// One top-level window of the Win32 backend, whose client area is one web view: title, client
// size and minimum client size in logical pixels at its monitor's DPI, and its icon. Other
// parts of the backend reach a window through Win32Backend::find_window(label).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../platform.hpp"
#include "core/browser_exit_rule.hpp"
#include "core/close_rule.hpp"
#include "core/trust.hpp"
#include "handles.hpp"
#include "host_strip.hpp"
#include "page_fullscreen.hpp"
#include "web_view.hpp"
#include "window_state.hpp"

namespace shell::platform::win32 {

class Win32Backend;

class TopLevelWindow {
 public:
  // Creates the window and its web view, and starts loading its content; the window stays
  // hidden until present(). Fails with the system's or the engine's description.
  static Result<std::unique_ptr<TopLevelWindow>> create(Win32Backend& backend, WindowSpec spec);

  struct Key {  // only create() makes windows
   private:
    friend class TopLevelWindow;
    Key() = default;
  };
  TopLevelWindow(Key, Win32Backend& backend, WindowSpec spec);
  // Closes the web view, then destroys the window if it still exists.
  ~TopLevelWindow();
  TopLevelWindow(const TopLevelWindow&) = delete;
  TopLevelWindow& operator=(const TopLevelWindow&) = delete;

  [[nodiscard]] const std::string& label() const noexcept { return spec_.label; }
  [[nodiscard]] const WindowSpec& spec() const noexcept { return spec_; }
  [[nodiscard]] const NavigationHook& navigation_hook() const noexcept {
    return spec_.navigation_hook;
  }
  [[nodiscard]] const OriginClassifier& classify_origin() const noexcept {
    return spec_.classify_origin;
  }
  // The trust and position of an asker the engine names by its address or origin but not its
  // frame, against the web view's top document now (core::judge_asker).
  [[nodiscard]] core::Asker judge_asker(std::string_view asker) const;
  [[nodiscard]] HWND handle() const noexcept { return window_; }
  [[nodiscard]] Win32Backend& backend() const noexcept { return backend_; }
  // Null until the web view exists, and after it has been closed.
  [[nodiscard]] wv2::ICoreWebView2* web_view() const noexcept {
    return web_view_ ? web_view_->view.get() : nullptr;
  }

  // What the window asks its page before it closes; null without a web view.
  [[nodiscard]] std::shared_ptr<PageLeave> page_leave() const noexcept {
    return web_view_ ? web_view_->leave : nullptr;
  }

  // Shows the window; from then on `on_destroyed` runs once when the window is gone.
  void present(std::function<void()> on_destroyed);
  // Runs `show` (a context menu's own loop) from the window's message queue, once whatever
  // handler asked for it has returned.
  void show_context_menu_later(std::function<void(HWND)> show);
  // Runs `task` from the window's message queue once whatever handler asked for it has
  // returned: on this thread, before the next input. Dropped if the window goes first.
  void run_later(std::function<void()> task);
  // The strip that names the host of a page that is not the service's, and the page's full
  // screen; both exist from create() on.
  [[nodiscard]] HostStrip& host_strip() const noexcept { return *host_strip_; }
  [[nodiscard]] PageFullScreen& full_screen() const noexcept { return *full_screen_; }
  // The web view takes the client area below the host strip, in device pixels.
  void fit_web_view() noexcept;
  // The engine's browser process ended: its web view is closed for good. The window makes a
  // new one on the address it was on (core::BrowserExitRule: at most twice in five minutes,
  // then the fatal report; nothing while the session ends). Called from the engine's handler;
  // the new web view is made from the window's queue once it has returned.
  void browser_process_exited() noexcept;
  // How often the window has been activated: grows each time the user comes back to it, which
  // no page can do.
  [[nodiscard]] unsigned long long activations() const noexcept { return activations_; }

 private:
  static LRESULT CALLBACK procedure(HWND, UINT, WPARAM, LPARAM) noexcept;
  LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam) noexcept;
  // A close request: asks about running downloads, then the page, and closes once both let
  // the window go (core/close_rule.hpp).
  void request_close() noexcept;
  // Does what the closing rule of `leave`, the web view's, answers.
  void follow_close(PageLeave& leave, core::CloseAction action) noexcept;
  // Closes the web view, cancelling its running downloads, and destroys the window.
  void close_now() noexcept;
  void focus_web_view() noexcept;
  void follow(core::BrowserExitAction action) noexcept;
  // Closes the dead web view and makes a new one, loading the address it was on.
  void recover_web_view();
  // A close asked for while a new web view is being made: the window goes once it is made (and
  // at once when it is the application's last window: the loop ends).
  void close_after_recovery() noexcept;

  Win32Backend& backend_;
  WindowSpec spec_;
  HWND window_ = nullptr;
  UniqueIcon big_icon_, small_icon_;
  std::unique_ptr<WindowState> state_;
  int show_command_ = SW_SHOWNORMAL;
  std::unique_ptr<HostStrip> host_strip_;
  std::unique_ptr<PageFullScreen> full_screen_;
  std::unique_ptr<WebView> web_view_;
  std::function<void(HWND)> context_menu_;
  std::vector<std::function<void()>> later_;
  std::function<void()> on_destroyed_;
  core::BrowserExitRule browser_exits_;
  bool recovering_ = false;
  bool close_when_recovered_ = false;
  unsigned long long activations_ = 0;
};

}  // namespace shell::platform::win32
