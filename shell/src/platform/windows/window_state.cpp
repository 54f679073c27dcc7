#include "window_state.hpp"

#include <cmath>
#include <optional>
#include <span>
#include <utility>

#include "com.hpp"
#include "dpi.hpp"
#include "handles.hpp"
#include "paths/lexical.hpp"
#include "text.hpp"

namespace shell::platform::win32 {
namespace {

// A state file is a few hundred bytes; anything much larger is not one.
constexpr DWORD kMaxFileSize = 1 << 20;

// The file's text; empty when it is missing, cannot be read or is too large to be one.
std::string read_file(const std::string& file) {
  UniqueHandle handle(CreateFileW(to_utf16(file).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (handle.get() == INVALID_HANDLE_VALUE) {
    (void)handle.release();
    return {};
  }
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(handle.get(), &size) || size.QuadPart > kMaxFileSize) return {};
  std::string text(static_cast<std::size_t>(size.QuadPart), '\0');
  DWORD read = 0;
  if (!text.empty() &&
      (!ReadFile(handle.get(), text.data(), static_cast<DWORD>(text.size()), &read, nullptr) ||
       read != text.size())) {
    return {};
  }
  return text;
}

// Writes `text` beside `file` and renames it over the file, so that a crash never leaves half
// of it.
bool write_file(const std::string& file, const std::string& text) {
  const std::wstring target = to_utf16(file);
  const std::wstring written = target + L".new";
  {
    UniqueHandle handle(CreateFileW(written.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (handle.get() == INVALID_HANDLE_VALUE) {
      (void)handle.release();
      return false;
    }
    DWORD done = 0;
    if (!WriteFile(handle.get(), text.data(), static_cast<DWORD>(text.size()), &done, nullptr) ||
        done != text.size() || !FlushFileBuffers(handle.get())) {
      handle.reset();
      DeleteFileW(written.c_str());
      return false;
    }
  }
  if (!MoveFileExW(written.c_str(), target.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DeleteFileW(written.c_str());
    return false;
  }
  return true;
}

// The window frame's thickness around a client area at `dpi`, in device pixels.
SIZE frame_of(HWND window, UINT dpi) noexcept {
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
  const auto ex_style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
  return outer_size(SIZE{0, 0}, style, ex_style, dpi);
}

// How far workspace coordinates (GetWindowPlacement's, relative to the primary monitor's work
// area) are from screen coordinates.
POINT workspace_offset() noexcept {
  MONITORINFO primary{};
  primary.cbSize = sizeof primary;
  if (!GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &primary)) {
    return POINT{0, 0};
  }
  return POINT{primary.rcWork.left - primary.rcMonitor.left,
               primary.rcWork.top - primary.rcMonitor.top};
}

RECT moved(RECT rect, POINT by, int sign) noexcept {
  OffsetRect(&rect, sign * by.x, sign * by.y);
  return rect;
}

core::ScreenRect to_core(const RECT& r) noexcept {
  return core::ScreenRect{r.left, r.top, r.right, r.bottom};
}

RECT to_rect(const core::ScreenRect& r) noexcept {
  return RECT{r.left, r.top, r.right, r.bottom};
}

}  // namespace

std::string window_state_file(const Config& config) {
  const std::string folder = user_state_folder(config);
  if (folder.empty()) return {};
  return paths::join(folder, "window-state.json");
}

WindowState::WindowState(std::string file, const WindowSpec& spec)
    : file_(std::move(file)), label_(spec.label) {
  std::optional<core::SavedWindowState> saved;
  if (!file_.empty()) saved = core::parse_window_state(read_file(file_), label_);
  // The monitor the saved rectangle is on, if any monitor there is now meets it, in the same
  // workspace coordinates.
  std::optional<core::ScreenRect> monitor;
  if (saved && saved->normal_rect) {
    const POINT offset = workspace_offset();
    const RECT screen = moved(to_rect(*saved->normal_rect), offset, 1);
    if (HMONITOR found = MonitorFromRect(&screen, MONITOR_DEFAULTTONULL); found != nullptr) {
      MONITORINFO info{};
      info.cbSize = sizeof info;
      if (GetMonitorInfoW(found, &info)) monitor = to_core(moved(info.rcMonitor, offset, -1));
    }
  }
  const std::span<const core::ScreenRect> monitors =
      monitor ? std::span<const core::ScreenRect>(&*monitor, 1)
              : std::span<const core::ScreenRect>();
  restored_ = core::restore_window(saved, {spec.width, spec.height, spec.min_size},
                                   core::ScreenOffer{.positions = true, .monitors = monitors});
}

int WindowState::place(HWND window) const noexcept {
  const int show = restored_.maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  if (!restored_.normal_rect) return show;
  // The saved position, with the saved client size in logical pixels at the DPI its monitor
  // has now: the same size as before when the display's scaling changed meanwhile.
  RECT normal = to_rect(*restored_.normal_rect);
  const RECT screen = moved(normal, workspace_offset(), 1);
  const UINT dpi = dpi_of_monitor(MonitorFromRect(&screen, MONITOR_DEFAULTTONEAREST));
  const SIZE frame = frame_of(window, dpi);
  normal.right = normal.left + scale(restored_.width, dpi) + frame.cx;
  normal.bottom = normal.top + scale(restored_.height, dpi) + frame.cy;

  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  // Left hidden: the window shows once its web view is in place.
  placement.showCmd = SW_HIDE;
  placement.ptMinPosition = POINT{-1, -1};
  placement.ptMaxPosition = POINT{-1, -1};
  placement.rcNormalPosition = normal;
  if (!SetWindowPlacement(window, &placement)) return SW_SHOWNORMAL;
  return show;
}

void WindowState::attach(HWND window, wv2::ICoreWebView2Controller* controller,
                         EventRegistrations& events) {
  if (controller == nullptr) return;
  controller->put_ZoomFactor(restored_.zoom);
  if (file_.empty()) return;
  auto changed = make_handler<wv2::ICoreWebView2ZoomFactorChangedEventHandler>(
      [this, window](wv2::ICoreWebView2Controller* sender, IUnknown*) {
        save(window, sender);
        return S_OK;
      });
  events.add(controller, &wv2::ICoreWebView2Controller::add_ZoomFactorChanged,
             &wv2::ICoreWebView2Controller::remove_ZoomFactorChanged, changed);
}

void WindowState::save(HWND window, wv2::ICoreWebView2Controller* controller) const noexcept {
  if (file_.empty() || window == nullptr) return;
  try {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (!GetWindowPlacement(window, &placement)) return;
    const RECT& normal = placement.rcNormalPosition;
    core::SavedWindowState state;
    // The normal client area in logical pixels at the DPI of the monitor the window stands on.
    const RECT screen = moved(normal, workspace_offset(), 1);
    const UINT dpi = dpi_of_monitor(MonitorFromRect(&screen, MONITOR_DEFAULTTONEAREST));
    const SIZE frame = frame_of(window, dpi);
    state.width =
        std::round(static_cast<double>(normal.right - normal.left - frame.cx) * kLogicalDpi / dpi);
    state.height =
        std::round(static_cast<double>(normal.bottom - normal.top - frame.cy) * kLogicalDpi / dpi);
    state.maximized =
        placement.showCmd == SW_SHOWMAXIMIZED ||
        (placement.showCmd == SW_SHOWMINIMIZED && (placement.flags & WPF_RESTORETOMAXIMIZED) != 0);
    state.normal_rect = to_core(normal);
    double zoom = 1.0;
    if (controller != nullptr && SUCCEEDED(controller->get_ZoomFactor(&zoom))) state.zoom = zoom;

    const std::string folder = paths::parent(file_);
    CreateDirectoryW(to_utf16(folder).c_str(), nullptr);
    write_file(file_, core::format_window_state(read_file(file_), label_, state));
  } catch (...) {
    // The state of this run is lost; the window goes on.
  }
}

}  // namespace shell::platform::win32
