/*
 * Answers the command modules' questions about windows, web views, monitors, the cursor and system
 * folders by asking Windows afresh on each call, so no answer is cached here. Calls about a window
 * or web view start from its label, which the backend turns into a window object. A label that
 * leads nowhere becomes an empty optional, a failed Result or, for script delivery, silence. The
 * helpers at the top turn Win32 structures, registry data and shell paths into the bridge's own
 * types.
 */
#include "bridge_host.hpp"

#include <shlobj.h>

#include <algorithm>

#include "backend.hpp"
#include "com.hpp"
#include "dpi.hpp"
#include "text.hpp"
#include "window.hpp"

namespace shell::platform::win32 {
namespace {

using bridge::Monitor;
using bridge::Point;
using bridge::Size;

// Returns a default Monitor when the system can't describe the handle, so callers get an entry
// rather than an error. Positions can be negative, as for a monitor placed left of the primary
// one.
Monitor describe(HMONITOR monitor) {
  MONITORINFOEXW info{};
  // The size tells GetMonitorInfoW that this is the extended structure; szDevice is filled in only
  // for that one.
  info.cbSize = sizeof info;
  Monitor m;
  if (!GetMonitorInfoW(monitor, &info)) return m;
  m.name = to_utf8(info.szDevice);
  // The cast comes before the division to keep the fraction: a DPI one and a half times
  // kLogicalDpi gives 1.5, not 1.
  m.scale_factor = static_cast<double>(dpi_of_monitor(monitor)) / kLogicalDpi;
  const RECT& area = info.rcMonitor;
  const RECT& work = info.rcWork;
  m.position = {static_cast<double>(area.left), static_cast<double>(area.top)};
  m.size = {static_cast<double>(area.right - area.left),
            static_cast<double>(area.bottom - area.top)};
  m.work_position = {static_cast<double>(work.left), static_cast<double>(work.top)};
  m.work_size = {static_cast<double>(work.right - work.left),
                 static_cast<double>(work.bottom - work.top)};
  return m;
}

// No exception may unwind through the system's enumeration. FALSE stops it instead, and monitors()
// then returns what was gathered so far.
BOOL CALLBACK collect_monitor(HMONITOR monitor, HDC, RECT*, LPARAM list) noexcept {
  try {
    reinterpret_cast<std::vector<Monitor>*>(list)->push_back(describe(monitor));
  } catch (...) {
    return FALSE;
  }
  return TRUE;
}

// Whether apps are to use the dark theme, as the user set it in the system's settings.
bool dark_theme() {
  DWORD light = 1;
  DWORD size = sizeof light;
  // The flag accepts a DWORD value only; a missing value or one of another type counts as the
  // light theme.
  if (RegGetValueW(
          HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
          L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size) != ERROR_SUCCESS) {
    return false;
  }
  return light == 0;
}

std::optional<std::string> known_folder(const KNOWNFOLDERID& id) {
  wchar_t* path = nullptr;
  std::optional<std::string> folder;
  if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path)) && path != nullptr) {
    folder = to_utf8(path);
  }
  // The shell's buffer is the caller's to free even when the call fails, and freeing null does
  // nothing.
  CoTaskMemFree(path);
  return folder;
}

}  // namespace

// Null covers both an unknown label and a window object that has no native handle, so callers need
// a single check.
HWND BridgeHost::native_window(std::string_view label) const {
  auto* window = backend_.find_window(label);
  return window != nullptr ? window->handle() : nullptr;
}

std::vector<std::string> BridgeHost::window_labels() {
  std::vector<std::string> labels;
  backend_.windows().for_each([&](const std::string& label, const TopLevelWindow& window) {
    if (window.handle() != nullptr) labels.push_back(label);
  });
  return labels;
}

std::optional<bridge::WindowState> BridgeHost::window(std::string_view label) {
  HWND handle = native_window(label);
  if (handle == nullptr) return std::nullopt;
  bridge::WindowState s;
  const int length = GetWindowTextLengthW(handle);
  // One extra character leaves room for the terminator: a title of 4 characters gets a buffer of
  // 5. The resize to the count actually copied drops the terminator, and also the rest if the
  // title shrank between the two calls.
  std::wstring title(static_cast<std::size_t>(std::max(length, 0)) + 1, L'\0');
  title.resize(static_cast<std::size_t>(GetWindowTextW(handle, title.data(), length + 1)));
  s.title = to_utf8(title);
  s.theme = dark_theme() ? "dark" : "light";
  s.scale_factor = static_cast<double>(dpi_of_window(handle)) / kLogicalDpi;
  RECT outer{}, client{};
  GetWindowRect(handle, &outer);
  GetClientRect(handle, &client);
  // A client rectangle starts at 0,0, so its right and bottom are already the width and height;
  // the screen position has to come from converting this origin.
  POINT origin{0, 0};
  ClientToScreen(handle, &origin);
  s.inner_position = {static_cast<double>(origin.x), static_cast<double>(origin.y)};
  s.inner_size = {static_cast<double>(client.right), static_cast<double>(client.bottom)};
  s.outer_position = {static_cast<double>(outer.left), static_cast<double>(outer.top)};
  s.outer_size = {static_cast<double>(outer.right - outer.left),
                  static_cast<double>(outer.bottom - outer.top)};
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(handle, GWL_STYLE));
  const auto ex_style = static_cast<DWORD>(GetWindowLongPtrW(handle, GWL_EXSTYLE));
  s.always_on_top = (ex_style & WS_EX_TOPMOST) != 0;
  s.decorated = (style & WS_CAPTION) != 0;
  s.enabled = IsWindowEnabled(handle) != FALSE;
  s.focused = GetForegroundWindow() == handle;
  s.resizable = (style & WS_THICKFRAME) != 0;
  s.maximisable = (style & WS_MAXIMIZEBOX) != 0;
  s.minimisable = (style & WS_MINIMIZEBOX) != 0;
  s.maximised = IsZoomed(handle) != FALSE;
  s.minimised = IsIconic(handle) != FALSE;
  s.visible = IsWindowVisible(handle) != FALSE;
  return s;
}

std::vector<Monitor> BridgeHost::monitors() {
  std::vector<Monitor> all;
  // The enumeration finishes before the call returns, so passing the address of a local list is
  // sound.
  EnumDisplayMonitors(nullptr, nullptr, &collect_monitor, reinterpret_cast<LPARAM>(&all));
  return all;
}

std::optional<Monitor> BridgeHost::primary_monitor() {
  // The primary monitor has its top left corner at 0,0 of the virtual screen.
  HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  if (primary == nullptr) return std::nullopt;
  return describe(primary);
}

std::optional<Monitor> BridgeHost::current_monitor(std::string_view label) {
  HWND handle = native_window(label);
  if (handle == nullptr) return std::nullopt;
  // A window that lies on no monitor gives an empty answer rather than the nearest monitor.
  HMONITOR monitor = MonitorFromWindow(handle, MONITOR_DEFAULTTONULL);
  if (monitor == nullptr) return std::nullopt;
  return describe(monitor);
}

std::optional<Point> BridgeHost::cursor_position() {
  POINT at{};
  if (!GetCursorPos(&at)) return std::nullopt;
  return Point{static_cast<double>(at.x), static_cast<double>(at.y)};
}

Result<void> BridgeHost::toggle_maximised(std::string_view label) {
  HWND handle = native_window(label);
  if (handle == nullptr) return fail("window not found: " + std::string(label));
  // ShowWindow would maximise a window even without a maximise box, so the style is checked first.
  if ((GetWindowLongPtrW(handle, GWL_STYLE) & WS_MAXIMIZEBOX) == 0) {
    return fail("the window cannot be maximised");
  }
  // ShowWindow returns whether the window was visible before, not whether it succeeded, so its
  // result says nothing useful here.
  ShowWindow(handle, IsZoomed(handle) ? SW_RESTORE : SW_MAXIMIZE);
  return {};
}

std::vector<bridge::WebviewState> BridgeHost::webviews() {
  std::vector<bridge::WebviewState> all;
  backend_.windows().for_each([&](const std::string& label, const TopLevelWindow& window) {
    if (window.handle() == nullptr || window.web_view() == nullptr) return;
    RECT client{};
    GetClientRect(window.handle(), &client);  // the web view fills the client area
    // A window's one web view carries the window's label.
    all.push_back({label,
                   label,
                   {0, 0},
                   {static_cast<double>(client.right), static_cast<double>(client.bottom)}});
  });
  return all;
}

Result<void> BridgeHost::toggle_devtools(std::string_view webview) {
  auto* window = backend_.find_window(webview);
  if (window == nullptr || window->web_view() == nullptr) {
    return fail("web view not found: " + std::string(webview));
  }
  ComPtr<wv2::ICoreWebView2Settings> settings;
  BOOL enabled = FALSE;
  // Any failure to read the setting counts as disabled. The order matters: the settings pointer is
  // tested before it is used.
  if (FAILED(window->web_view()->get_Settings(settings.put())) || !settings ||
      FAILED(settings->get_AreDevToolsEnabled(&enabled)) || !enabled) {
    return fail("the developer tools are not enabled for this web view");
  }
  // The engine opens its tools in a window of their own, which the user closes.
  window->web_view()->OpenDevToolsWindow();
  return {};
}

std::optional<std::string> BridgeHost::base_folder(bridge::BaseFolder folder) {
  using bridge::BaseFolder;
  switch (folder) {
    case BaseFolder::Home:
      return known_folder(FOLDERID_Profile);
    // Config and Data share the roaming folder, while Cache goes to the local one, which does not
    // follow the user to other machines.
    case BaseFolder::Config:
    case BaseFolder::Data:
      return known_folder(FOLDERID_RoamingAppData);
    case BaseFolder::Cache:
      return known_folder(FOLDERID_LocalAppData);
    case BaseFolder::Temp: {
      wchar_t path[MAX_PATH + 1];
      const DWORD length = GetTempPathW(MAX_PATH + 1, path);
      // On success the length excludes the terminator, so at most MAX_PATH fits; a larger number
      // is the size that would have been needed, and the buffer then holds no path. Unlike the
      // known folders, this path ends in a backslash.
      if (length == 0 || length > MAX_PATH) return std::nullopt;
      return to_utf8(std::wstring_view(path, length));
    }
    case BaseFolder::Download:
      return known_folder(FOLDERID_Downloads);
    case BaseFolder::Document:
      return known_folder(FOLDERID_Documents);
    case BaseFolder::Picture:
      return known_folder(FOLDERID_Pictures);
  }
  // Reached only by a value outside the enumeration.
  return std::nullopt;
}

void BridgeHost::run_in_page(std::string_view webview, std::string script) {
  auto* window = backend_.find_window(webview);
  if (window == nullptr || window->web_view() == nullptr) return;  // gone: nothing to deliver to
  // ExecuteScript runs in the top document only.
  window->web_view()->ExecuteScript(
      to_utf16(script).c_str(),
      make_handler<wv2::ICoreWebView2ExecuteScriptCompletedHandler>([](HRESULT, LPCWSTR) {
        // The script's result and any failure are dropped, so the caller never learns whether it
        // ran.
        return S_OK;
      }).get());
}

}  // namespace shell::platform::win32
