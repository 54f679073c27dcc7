/*
 * Declares the process DPI aware and answers questions of DPI and pixel size, preferring system
 * functions looked up at run time and falling back to older ones. A window's DPI falls back to
 * that of its nearest monitor, a monitor's to the screen's, and the screen's to kLogicalDpi.
 * Awareness has to be declared before the process creates windows or asks for a DPI.
 */
#include "dpi.hpp"

#include "core/window_size.hpp"
#include "handles.hpp"

namespace shell::platform::win32 {
namespace {

using SetProcessDpiAwarenessContextFn = BOOL WINAPI(DPI_AWARENESS_CONTEXT);
using SetProcessDpiAwarenessFn = HRESULT WINAPI(int);
using GetDpiForWindowFn = UINT WINAPI(HWND);
using GetDpiForMonitorFn = HRESULT WINAPI(HMONITOR, int, UINT*, UINT*);
using AdjustWindowRectExForDpiFn = BOOL WINAPI(RECT*, DWORD, BOOL, DWORD, UINT);

constexpr int kProcessPerMonitorDpiAware = 2;  // PROCESS_PER_MONITOR_DPI_AWARE
constexpr int kEffectiveDpi = 0;               // MDT_EFFECTIVE_DPI

UINT screen_dpi() noexcept {
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return kLogicalDpi;
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : kLogicalDpi;
}

}  // namespace

void declare_dpi_awareness() noexcept {
  if (auto* set_context = system_function<SetProcessDpiAwarenessContextFn>(
          L"user32.dll", "SetProcessDpiAwarenessContext")) {
    // The first success ends the function, since a process's awareness can be set only once.
    if (set_context(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2) ||
        set_context(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE)) {
      return;
    }
  }
  if (auto* set_awareness =
          system_function<SetProcessDpiAwarenessFn>(L"shcore.dll", "SetProcessDpiAwareness")) {
    if (SUCCEEDED(set_awareness(kProcessPerMonitorDpiAware))) return;
  }
  SetProcessDPIAware();
}

UINT dpi_of_monitor(HMONITOR monitor) noexcept {
  // Looked up on the first call only; a null result is kept too, and each later call then goes to
  // the screen's DPI.
  static auto* const get_dpi =
      system_function<GetDpiForMonitorFn>(L"shcore.dll", "GetDpiForMonitor");
  UINT x = 0, y = 0;
  if (get_dpi != nullptr && monitor != nullptr &&
      SUCCEEDED(get_dpi(monitor, kEffectiveDpi, &x, &y)) && x > 0) {
    return x;
  }
  return screen_dpi();
}

UINT dpi_of_window(HWND window) noexcept {
  static auto* const get_dpi = system_function<GetDpiForWindowFn>(L"user32.dll", "GetDpiForWindow");
  if (get_dpi != nullptr) {
    if (const UINT dpi = get_dpi(window); dpi > 0) return dpi;
  }
  return dpi_of_monitor(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
}

UINT dpi_at(POINT point) noexcept {
  return dpi_of_monitor(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST));
}

int scale(double logical, UINT dpi) noexcept {
  // The product is a double, so no fraction is lost before whole_pixels: were kLogicalDpi 96, 10.5
  // at 144 DPI would reach it as 15.75.
  return core::whole_pixels(logical * dpi / kLogicalDpi);
}

SIZE outer_size(SIZE client, DWORD style, DWORD ex_style, UINT dpi) noexcept {
  static auto* const adjust =
      system_function<AdjustWindowRectExForDpiFn>(L"user32.dll", "AdjustWindowRectExForDpi");
  // The client area starts at the origin, so the frame pushes left and top below zero: 800 x 600
  // with 8-pixel borders and 31 pixels on top becomes {-8, -31, 808, 608}, or 816 x 639.
  RECT rect{0, 0, client.cx, client.cy};
  if (adjust == nullptr || !adjust(&rect, style, FALSE, ex_style, dpi)) {
    AdjustWindowRectEx(&rect, style, FALSE, ex_style);
  }
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace shell::platform::win32
