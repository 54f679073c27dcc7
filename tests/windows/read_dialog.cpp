// Prints the controls of another process's top-level dialog with the given title, one per
// line as "CLASS<TAB>TEXT" (line breaks in a text written as \n), for the tests under Wine.
// With --layout, prints where the window with that title stands, and the windows it holds:
//
//   window<TAB>CLASS<TAB>TEXT<TAB>VISIBLE<TAB>LEFT TOP RIGHT BOTTOM   the window itself
//   monitor<TAB><TAB><TAB>1<TAB>LEFT TOP RIGHT BOTTOM                  the monitor it is on
//   child<TAB>...   each of its child windows, and
//   owned<TAB>...   each top-level window it owns (its pop-ups), in the same form
//
// with rectangles in screen coordinates and VISIBLE 1 or 0.
//
//   read_dialog [--layout] TITLE      exit code 1 when no such window exists
#include <cstdio>
#include <string>

#include "platform/windows/text.hpp"

namespace {

// "CLASS<TAB>TEXT" of a window.
std::string describe(HWND control) {
  wchar_t class_name[128] = {};
  GetClassNameW(control, class_name, 128);
  // WM_GETTEXT crosses processes, unlike GetWindowText on another process's controls.
  const auto length = SendMessageW(control, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  SendMessageW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(wcslen(text.c_str()));
  std::string line = shell::platform::win32::to_utf8(text);
  std::string escaped;
  for (char c : line) {
    if (c == '\n') {
      escaped += "\\n";
    } else if (c != '\r') {
      escaped += c;
    }
  }
  return shell::platform::win32::to_utf8(class_name) + "\t" + escaped;
}

BOOL CALLBACK print_control(HWND control, LPARAM) {
  std::printf("%s\n", describe(control).c_str());
  return TRUE;
}

void print_placed(const char* kind, const std::string& described, bool visible, const RECT& r) {
  std::printf("%s\t%s\t%d\t%ld %ld %ld %ld\n", kind, described.c_str(), visible ? 1 : 0, r.left,
              r.top, r.right, r.bottom);
}

void print_window(const char* kind, HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  print_placed(kind, describe(window), IsWindowVisible(window) != FALSE, rect);
}

BOOL CALLBACK print_child(HWND child, LPARAM parent) {
  if (GetParent(child) == reinterpret_cast<HWND>(parent)) print_window("child", child);
  return TRUE;
}

BOOL CALLBACK print_owned(HWND window, LPARAM owner) {
  if (GetWindow(window, GW_OWNER) == reinterpret_cast<HWND>(owner)) print_window("owned", window);
  return TRUE;
}

int print_layout(const wchar_t* title) {
  HWND window = FindWindowW(nullptr, title);
  if (window == nullptr) return 1;
  print_window("window", window);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
  print_placed("monitor", "\t", true, monitor.rcMonitor);
  EnumChildWindows(window, &print_child, reinterpret_cast<LPARAM>(window));
  EnumWindows(&print_owned, reinterpret_cast<LPARAM>(window));
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 3 && std::wstring(argv[1]) == L"--layout") return print_layout(argv[2]);
  if (argc < 2) return 2;
  HWND dialog = FindWindowW(nullptr, argv[1]);
  if (dialog == nullptr) return 1;
  EnumChildWindows(dialog, &print_control, 0);
  return 0;
}
