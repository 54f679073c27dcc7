#include "window.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>

#include "backend.hpp"
#include "bridge.hpp"
#include "core/boundary.hpp"

#include "dpi.hpp"
#include "icon_image.hpp"
#include "text.hpp"

namespace shell::platform::win32 {
namespace {

constexpr const wchar_t* kClassName = L"ShellTopLevelWindow";
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD kExStyle = 0;

Result<void> register_class(WNDPROC procedure) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.style = CS_HREDRAW | CS_VREDRAW;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  // Windows without an icon of their own show the system's generic application icon.
  window_class.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  window_class.lpszClassName = kClassName;
  if (!RegisterClassExW(&window_class) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    return fail("cannot register the window class: " + describe_system_error(GetLastError()));
  }
  return {};
}

SIZE scaled(double width, double height, UINT dpi) {
  return SIZE{scale(width, dpi), scale(height, dpi)};
}

// Shows a context menu posted by show_context_menu_later.
constexpr UINT kShowContextMenu = WM_APP + 1;
// The page let the window close.
constexpr UINT kPageMayClose = WM_APP + 2;
// Runs the tasks posted by run_later.
constexpr UINT kRunLater = WM_APP + 3;

// Backend code run from the window procedure goes on past a fault of its own (logged): a menu
// command, a task or a context menu that failed leaves the window as it was.
constexpr std::string_view kWindow = "a window";

}  // namespace

Result<std::unique_ptr<TopLevelWindow>> TopLevelWindow::create(Win32Backend& backend,
                                                               WindowSpec spec) {
  if (auto registered = register_class(&TopLevelWindow::procedure); !registered) {
    return std::unexpected(registered.error());
  }
  auto window = std::make_unique<TopLevelWindow>(Key{}, backend, std::move(spec));
  const WindowSpec& s = window->spec_;

  // Sized for the monitor it opens on (the primary one); corrected below if the system
  // places it elsewhere.
  UINT dpi = dpi_at(POINT{0, 0});
  SIZE outer = outer_size(scaled(s.width, s.height, dpi), kStyle, kExStyle, dpi);
  const std::wstring title = to_utf16(s.title);
  HWND handle = CreateWindowExW(kExStyle, kClassName, title.c_str(), kStyle, CW_USEDEFAULT,
                                CW_USEDEFAULT, outer.cx, outer.cy, nullptr, nullptr,
                                GetModuleHandleW(nullptr), window.get());
  if (handle == nullptr) {
    return fail("cannot create the window: " + describe_system_error(GetLastError()));
  }
  if (const UINT actual = dpi_of_window(handle); actual != dpi) {
    dpi = actual;
    outer = outer_size(scaled(s.width, s.height, dpi), kStyle, kExStyle, dpi);
    SetWindowPos(handle, nullptr, 0, 0, outer.cx, outer.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Where and how the user left the window last time, when that is sound.
  window->state_ =
      std::make_unique<WindowState>(window_state_file(backend.context().config), window->spec_);
  window->show_command_ = window->state_->place(handle);

  if (s.icon != nullptr && s.icon->has_value()) {
    window->big_icon_ = icon_from_image(**s.icon);
    window->small_icon_ = icon_from_image(**s.icon);
    if (window->big_icon_) {
      SendMessageW(handle, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(window->big_icon_.get()));
    }
    if (window->small_icon_) {
      SendMessageW(handle, WM_SETICON, ICON_SMALL,
                   reinterpret_cast<LPARAM>(window->small_icon_.get()));
    }
  }
  backend.page_bridge().host().window_created(handle);
  window->host_strip_ = std::make_unique<HostStrip>(handle, window->spec_.classify_origin);
  window->full_screen_ = std::make_unique<PageFullScreen>(handle);

  auto web_view = create_web_view(backend.web(), *window, kPageMayClose);
  if (!web_view) return std::unexpected(web_view.error());
  window->web_view_ = std::move(*web_view);
  window->fit_web_view();
  window->state_->attach(handle, window->web_view_->controller.get(), window->web_view_->events);
  load_content(window->web_view_->view.get(), window->spec_.content);
  return window;
}

core::Asker TopLevelWindow::judge_asker(std::string_view asker) const {
  std::string top;
  if (web_view_ && web_view_->view) {
    top = to_utf8(read_string(web_view_->view.get(), &wv2::ICoreWebView2::get_Source));
  }
  return core::judge_asker(spec_.classify_origin, asker, top);
}

TopLevelWindow::TopLevelWindow(Key, Win32Backend& backend, WindowSpec spec)
    : backend_(backend), spec_(std::move(spec)) {}

TopLevelWindow::~TopLevelWindow() {
  backend_.page_bridge().detach(*this);
  web_view_.reset();
  if (window_ != nullptr) DestroyWindow(window_);
}

void TopLevelWindow::present(std::function<void()> on_destroyed) {
  on_destroyed_ = std::move(on_destroyed);
  ShowWindow(window_, show_command_);
  UpdateWindow(window_);
  focus_web_view();
}

void TopLevelWindow::show_context_menu_later(std::function<void(HWND)> show) {
  context_menu_ = std::move(show);
  PostMessageW(window_, kShowContextMenu, 0, 0);
}

void TopLevelWindow::request_close() noexcept {
  if (recovering_) {
    close_after_recovery();
    return;
  }
  if (!web_view_ || !web_view_->view || !web_view_->leave) {
    close_now();
    return;
  }
  // The rule of the web view asked: a web view made again meanwhile starts its own.
  const std::shared_ptr<PageLeave> leave = web_view_->leave;
  follow_close(*leave, leave->on(core::close_event::CloseRequested{
                           .downloads_running = web_view_->downloads && web_view_->downloads->any(),
                           // The engine does not tell: the answer time stands in.
                           .page_responsive = true,
                           .now = std::chrono::steady_clock::now(),
                       }));
}

void TopLevelWindow::follow_close(PageLeave& leave, core::CloseAction action) noexcept {
  switch (action) {
    case core::CloseAction::Nothing:
    case core::CloseAction::ShowLeaveQuestion:  // the script dialog handler shows it
    // The questions are modal, owned by this window: already in front of it, and the engine's
    // dialog answers for itself.
    case core::CloseAction::PresentQuestion:
    case core::CloseAction::DropQuestion:
      return;
    case core::CloseAction::AskAboutDownloads: {
      const HWND handle = window_;
      const bool cancel = ask_to_cancel_downloads(handle);  // runs the loop until answered
      // The window may have gone meanwhile, and this object with it.
      if (!IsWindow(handle)) return;
      follow_close(leave, leave.on(core::close_event::DownloadsAnswered{cancel}));
      return;
    }
    case core::CloseAction::AskThePage:
      // The page has the last word; the downloads are cancelled only once it lets the window
      // go. A web view lost meanwhile is not asked: the next close request starts again.
      if (!web_view_ || web_view_->leave.get() != &leave) {
        (void)leave.on(core::close_event::PageKept{});
        return;
      }
      follow_close(leave, leave.ask(web_view_->view.get()));
      return;
    case core::CloseAction::LeaveUnanswered:
      std::fputs("the page did not answer the close request; closing without it\n", stderr);
      close_now();
      return;
    case core::CloseAction::Leave:
      close_now();
      return;
  }
}

void TopLevelWindow::close_now() noexcept {
  if (web_view_ && web_view_->downloads) web_view_->downloads->cancel_all();
  // The engine lets go of the window before it is destroyed.
  if (web_view_) web_view_->close();
  DestroyWindow(window_);
}

void TopLevelWindow::browser_process_exited() noexcept {
  core::at_boundary_or_skip(
      kWindow, [&] { follow(browser_exits_.browser_exited(core::BrowserExitRule::Clock::now())); });
}

void TopLevelWindow::follow(core::BrowserExitAction action) noexcept {
  switch (action) {
    case core::BrowserExitAction::Ignore:
      return;
    case core::BrowserExitAction::GiveUp:
      backend_.engine_failed(
          "the web engine's browser process ended unexpectedly, a third time within five "
          "minutes; the window cannot show pages any more");
      return;
    case core::BrowserExitAction::Recover:
      core::at_boundary_or_skip(kWindow, [&] { run_later([this] { recover_web_view(); }); });
      return;
  }
}

void TopLevelWindow::recover_web_view() {
  if (!web_view_ || recovering_) return;
  std::wstring address = *web_view_->address;
  const ComPtr<wv2::ICoreWebView2Environment> lost = web_view_->environment;
  // The dead objects answer nothing any more: their handlers are removed and the controller
  // closed, so that the engine lets go of the window before a new controller takes it.
  backend_.page_bridge().detach(*this);
  web_view_->close();
  web_view_.reset();
  // Dispatches the thread's messages until the engine answers; this window stays meanwhile
  // (a close request waits for the end, see close_after_recovery).
  auto made = [&] {
    struct Recovering {
      bool& flag;
      explicit Recovering(bool& f) : flag(f) { flag = true; }
      ~Recovering() { flag = false; }
      Recovering(const Recovering&) = delete;
      Recovering& operator=(const Recovering&) = delete;
    } recovering(recovering_);
    return recreate_web_view(backend_.web(), lost.get(), *this, kPageMayClose);
  }();
  if (!made) {
    // An exit asked for meanwhile ends the loop; anything else is the engine's failure.
    if (!made.error().is_exit_request()) {
      backend_.engine_failed(
          "the web engine's browser process ended and no new web view could "
          "be made: " +
          made.error().message());
    }
    return;
  }
  web_view_ = std::move(*made);
  if (close_when_recovered_) {
    close_now();
    return;
  }
  fit_web_view();
  if (IsIconic(window_)) web_view_->controller->put_IsVisible(FALSE);
  state_->attach(window_, web_view_->controller.get(), web_view_->events);
  // Judged again by the navigation policy, as every navigation is.
  if (address.empty() || address == L"about:blank") {
    load_content(web_view_->view.get(), spec_.content);
  } else {
    web_view_->view->Navigate(address.c_str());
  }
  if (GetForegroundWindow() == window_) focus_web_view();
}

void TopLevelWindow::close_after_recovery() noexcept {
  close_when_recovered_ = true;
  ShowWindow(window_, SW_HIDE);
  bool others = false;
  backend_.windows().for_each([&](const std::string&, const TopLevelWindow& window) {
    if (&window != this && window.handle() != nullptr) others = true;
  });
  // The wait for the engine ends with the loop, whatever the engine does.
  if (!others) backend_.exit(0);
}

void TopLevelWindow::run_later(std::function<void()> task) {
  later_.push_back(std::move(task));
  if (later_.size() == 1) PostMessageW(window_, kRunLater, 0, 0);
}

void TopLevelWindow::fit_web_view() noexcept {
  if (!web_view_ || !web_view_->controller) return;
  RECT client{};
  GetClientRect(window_, &client);
  if (host_strip_) client.top = std::min(client.bottom, client.top + host_strip_->place(client));
  web_view_->controller->put_Bounds(client);
}

void TopLevelWindow::focus_web_view() noexcept {
  if (!web_view_ || !web_view_->controller) return;
  web_view_->controller->MoveFocus(wv2::COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
}

LRESULT CALLBACK TopLevelWindow::procedure(HWND handle, UINT message, WPARAM wparam,
                                           LPARAM lparam) noexcept {
  if (message == WM_NCCREATE) {
    auto* window =
        static_cast<TopLevelWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    window->window_ = handle;
    SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
  }
  auto* window = reinterpret_cast<TopLevelWindow*>(GetWindowLongPtrW(handle, GWLP_USERDATA));
  if (window == nullptr) return DefWindowProcW(handle, message, wparam, lparam);
  return window->handle_message(message, wparam, lparam);
}

LRESULT TopLevelWindow::handle_message(UINT message, WPARAM wparam, LPARAM lparam) noexcept {
  switch (message) {
    case WM_GETMINMAXINFO:
      if (spec_.min_size) {
        const UINT dpi = dpi_of_window(window_);
        const SIZE outer = outer_size(scaled(spec_.min_size->first, spec_.min_size->second, dpi),
                                      kStyle, kExStyle, dpi);
        auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
        info->ptMinTrackSize = POINT{outer.cx, outer.cy};
        return 0;
      }
      break;
    case WM_SIZE:
      if (web_view_ && web_view_->controller) {
        // A minimised window's web view is hidden, so that the engine can idle.
        web_view_->controller->put_IsVisible(wparam == SIZE_MINIMIZED ? FALSE : TRUE);
      }
      fit_web_view();
      return 0;
    case WM_DPICHANGED: {
      // Keeps the logical size on the new monitor: the system suggests the scaled rectangle,
      // and the resize that follows refits the web view.
      const auto* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      fit_web_view();
      return 0;
    }
    case WM_MOVE:
    case WM_MOVING:
      // The engine places its own pop-ups (menus, pickers, tooltips) by the window.
      if (web_view_ && web_view_->controller) {
        web_view_->controller->NotifyParentWindowPositionChanged();
      }
      break;
    case WM_SETFOCUS:
      focus_web_view();
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wparam) != WA_INACTIVE) ++activations_;
      if (LOWORD(wparam) != WA_INACTIVE && web_view_ && web_view_->controller) {
        focus_web_view();
        return 0;
      }
      break;
    case WM_COMMAND:
      if (HIWORD(wparam) == 0 && lparam == 0) {
        core::at_boundary_or_skip(
            kWindow, [&] { backend_.page_bridge().host().menu_command(window_, LOWORD(wparam)); });
        return 0;
      }
      break;
    case kRunLater:
      for (auto& task : std::exchange(later_, {})) core::at_boundary_or_skip(kWindow, task);
      return 0;
    case kShowContextMenu:
      if (auto show = std::exchange(context_menu_, nullptr))
        core::at_boundary_or_skip(kWindow, [&] { show(window_); });
      return 0;
    case WM_QUERYENDSESSION:
      // The session may end (log off, shut down): the engine's browser process ends with it,
      // which is then no failure. The answer stays the system's default (yes).
      browser_exits_.session_ending();
      break;
    case WM_ENDSESSION:
      if (wparam != FALSE) {
        // The session ends: so does the window, without asking, with 0 and nothing logged.
        if (recovering_) {
          close_after_recovery();
        } else {
          close_now();
        }
      } else {
        // It goes on after all: a web view whose browser process ended meanwhile comes back.
        core::at_boundary_or_skip(kWindow, [&] {
          follow(browser_exits_.session_continues(core::BrowserExitRule::Clock::now()));
        });
      }
      return 0;
    case WM_CLOSE:
      // The close box, Alt+F4, the taskbar. The placement kept is the window's own, not the
      // page's full screen.
      if (full_screen_) full_screen_->leave();
      if (state_) state_->save(window_, web_view_ ? web_view_->controller.get() : nullptr);
      request_close();
      return 0;
    case kPageMayClose:
      close_now();
      return 0;
    case WM_NCDESTROY: {
      if (web_view_) web_view_->close();
      SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
      const LRESULT result = DefWindowProcW(window_, message, wparam, lparam);
      window_ = nullptr;
      // May delete this window: nothing may touch it after the call.
      if (auto destroyed = std::exchange(on_destroyed_, nullptr))
        core::at_boundary_or_skip(kWindow, destroyed);
      return result;
    }
    default:
      break;
  }
  return DefWindowProcW(window_, message, wparam, lparam);
}

}  // namespace shell::platform::win32
