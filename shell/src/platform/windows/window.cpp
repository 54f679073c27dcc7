#include "main_window.hpp"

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

}  // namespace

Result<std::unique_ptr<TopLevelWindow>> TopLevelWindow::create(const WindowSpec& spec) {
  if (auto registered = register_class(&TopLevelWindow::procedure); !registered) {
    return std::unexpected(registered.error());
  }
  auto window = std::make_unique<TopLevelWindow>(Key{});
  window->min_size_ = spec.min_size;

  // Sized for the monitor it opens on (the primary one); corrected below if the system
  // places it elsewhere.
  UINT dpi = dpi_at(POINT{0, 0});
  SIZE outer = outer_size(scaled(spec.width, spec.height, dpi), kStyle, kExStyle, dpi);
  const std::wstring title = to_utf16(spec.title);
  HWND handle = CreateWindowExW(kExStyle, kClassName, title.c_str(), kStyle, CW_USEDEFAULT,
                                CW_USEDEFAULT, outer.cx, outer.cy, nullptr, nullptr,
                                GetModuleHandleW(nullptr), window.get());
  if (handle == nullptr) {
    return fail("cannot create the window: " + describe_system_error(GetLastError()));
  }
  if (const UINT actual = dpi_of_window(handle); actual != dpi) {
    dpi = actual;
    outer = outer_size(scaled(spec.width, spec.height, dpi), kStyle, kExStyle, dpi);
    SetWindowPos(handle, nullptr, 0, 0, outer.cx, outer.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  if (spec.icon != nullptr && spec.icon->has_value()) {
    window->big_icon_ = icon_from_image(**spec.icon);
    window->small_icon_ = icon_from_image(**spec.icon);
    if (window->big_icon_) {
      SendMessageW(handle, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(window->big_icon_.get()));
    }
    if (window->small_icon_) {
      SendMessageW(handle, WM_SETICON, ICON_SMALL,
                   reinterpret_cast<LPARAM>(window->small_icon_.get()));
    }
  }
  return window;
}

TopLevelWindow::~TopLevelWindow() {
  if (window_ != nullptr) DestroyWindow(window_);
}

void TopLevelWindow::show(std::function<void()> on_destroyed) {
  on_destroyed_ = std::move(on_destroyed);
  ShowWindow(window_, SW_SHOWNORMAL);
  UpdateWindow(window_);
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
      if (min_size_) {
        const UINT dpi = dpi_of_window(window_);
        const SIZE outer =
            outer_size(scaled(min_size_->first, min_size_->second, dpi), kStyle, kExStyle, dpi);
        auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
        info->ptMinTrackSize = POINT{outer.cx, outer.cy};
        return 0;
      }
      break;
    case WM_DPICHANGED: {
      // Keeps the logical size on the new monitor: the system suggests the scaled rectangle.
      const auto* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_NCDESTROY: {
      SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
      const LRESULT result = DefWindowProcW(window_, message, wparam, lparam);
      window_ = nullptr;
      if (auto destroyed = std::exchange(on_destroyed_, nullptr)) {
        try {
          destroyed();
        } catch (...) {
          // Nothing may unwind into the system's dispatcher; counting windows cannot throw.
        }
      }
      return result;
    }
    default:
      break;
  }
  return DefWindowProcW(window_, message, wparam, lparam);
}

}  // namespace shell::platform::win32
