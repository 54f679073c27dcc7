#include "page_fullscreen.hpp"

#include <algorithm>
#include <string>

#include "com.hpp"
#include "core/fullscreen_notice.hpp"
#include "dpi.hpp"
#include "text.hpp"
#include "window.hpp"

namespace shell::platform::win32 {
namespace {

// The notice's width and its distance from the top of the monitor, in logical pixels.
constexpr double kNoticeWidth = 520;
constexpr double kNoticeMargin = 24;
constexpr double kNoticePadding = 12;

MONITORINFO monitor_of(HWND window) noexcept {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info);
  return info;
}

// The height the notice's text takes at `width` device pixels, in device pixels.
int text_height(HWND notice, const std::wstring& text, int width) noexcept {
  RECT rect{0, 0, width, 0};
  HDC dc = GetDC(notice);
  if (dc == nullptr) return 0;
  const HGDIOBJ old =
      SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(notice, WM_GETFONT, 0, 0)));
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect,
            DT_CALCRECT | DT_WORDBREAK | DT_CENTER | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(notice, dc);
  return rect.bottom - rect.top;
}

}  // namespace

PageFullScreen::PageFullScreen(HWND window) : window_(window) {
  // A pop-up the window owns stays above it, and so above the page; it never takes the focus
  // from the page, nor a place in the taskbar.
  notice_ = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, L"STATIC", L"",
                            WS_POPUP | WS_BORDER | SS_CENTER | SS_NOPREFIX, 0, 0, 0, 0, window,
                            nullptr, GetModuleHandleW(nullptr), nullptr);
  if (notice_ != nullptr) {
    SendMessageW(notice_, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
                 FALSE);
  }
}

void PageFullScreen::enter(std::string_view top_document) noexcept {
  if (notice_ == nullptr) return;  // no notice, no full screen
  std::wstring text;
  try {
    text = to_utf16(core::fullscreen_notice(top_document));
  } catch (...) {
    return;
  }
  SetWindowTextW(notice_, text.c_str());
  if (!active_) {
    before_.length = sizeof before_;
    if (!GetWindowPlacement(window_, &before_)) return;
    style_before_ = GetWindowLongPtrW(window_, GWL_STYLE);
    const RECT screen = monitor_of(window_).rcMonitor;
    SetWindowLongPtrW(window_, GWL_STYLE,
                      style_before_ & ~static_cast<LONG_PTR>(WS_OVERLAPPEDWINDOW));
    SetWindowPos(window_, HWND_TOP, screen.left, screen.top, screen.right - screen.left,
                 screen.bottom - screen.top, SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    active_ = true;
  }
  // Centred at the top of the monitor the window now covers.
  const RECT screen = monitor_of(window_).rcMonitor;
  const UINT dpi = dpi_of_window(window_);
  const int padding = scale(kNoticePadding, dpi);
  const int width =
      std::min(scale(kNoticeWidth, dpi), static_cast<int>(screen.right - screen.left));
  const int height = text_height(notice_, text, width - 2 * padding) + 2 * padding;
  SetWindowPos(notice_, HWND_TOP, screen.left + (screen.right - screen.left - width) / 2,
               screen.top + scale(kNoticeMargin, dpi), width, height,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void PageFullScreen::leave() noexcept {
  if (!active_) return;
  active_ = false;
  ShowWindow(notice_, SW_HIDE);
  SetWindowLongPtrW(window_, GWL_STYLE, style_before_);
  SetWindowPlacement(window_, &before_);
  SetWindowPos(window_, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
}

void install_page_fullscreen(wv2::ICoreWebView2Controller* controller, wv2::ICoreWebView2* view,
                             TopLevelWindow& window, EventRegistrations& events) {
  auto changed = make_handler<wv2::ICoreWebView2ContainsFullScreenElementChangedEventHandler>(
      [&window](wv2::ICoreWebView2* sender, IUnknown*) {
        BOOL full = FALSE;
        if (FAILED(sender->get_ContainsFullScreenElement(&full))) full = FALSE;
        if (full) {
          // The engine cannot say which frame asked: the notice names the window's page.
          window.full_screen().enter(to_utf8(read_string(sender, &wv2::ICoreWebView2::get_Source)));
        } else {
          window.full_screen().leave();
        }
        window.fit_web_view();
        return S_OK;
      });
  events.add(view, &wv2::ICoreWebView2::add_ContainsFullScreenElementChanged,
             &wv2::ICoreWebView2::remove_ContainsFullScreenElementChanged, changed);

  // Esc is always an accelerator key for the engine, so the window hears it before the page.
  auto escape = make_handler<wv2::ICoreWebView2AcceleratorKeyPressedEventHandler>(
      [&window](wv2::ICoreWebView2Controller* sender,
                wv2::ICoreWebView2AcceleratorKeyPressedEventArgs* args) {
        if (!window.full_screen().active()) return S_OK;
        wv2::COREWEBVIEW2_KEY_EVENT_KIND kind{};
        UINT pressed = 0;
        if (FAILED(args->get_KeyEventKind(&kind)) || FAILED(args->get_VirtualKey(&pressed)) ||
            pressed != VK_ESCAPE) {
          return S_OK;
        }
        if (kind != wv2::COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN &&
            kind != wv2::COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN) {
          return S_OK;
        }
        args->put_Handled(TRUE);  // never seen by the page
        window.full_screen().leave();
        window.fit_web_view();
        // The page is asked to leave too; should it not, the window has left all the same.
        ComPtr<wv2::ICoreWebView2> page;
        if (SUCCEEDED(sender->get_CoreWebView2(page.put())) && page) {
          auto done = make_handler<wv2::ICoreWebView2ExecuteScriptCompletedHandler>(
              [](HRESULT, LPCWSTR) { return S_OK; });
          page->ExecuteScript(L"document.exitFullscreen()", done.get());
        }
        return S_OK;
      });
  events.add(controller, &wv2::ICoreWebView2Controller::add_AcceleratorKeyPressed,
             &wv2::ICoreWebView2Controller::remove_AcceleratorKeyPressed, escape);
}

}  // namespace shell::platform::win32
