// Prints the controls of another process's top-level dialog with the given title, one per
// line as "CLASS<TAB>TEXT" (line breaks in a text written as \n), for the tests under Wine.
//
//   read_dialog TITLE      exit code 1 when no such window exists
#include <cstdio>
#include <string>

#include "platform/windows/text.hpp"

namespace {

BOOL CALLBACK print_control(HWND control, LPARAM) {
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
  std::printf("%s\t%s\n", shell::platform::win32::to_utf8(class_name).c_str(), escaped.c_str());
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  HWND dialog = FindWindowW(nullptr, argv[1]);
  if (dialog == nullptr) return 1;
  EnumChildWindows(dialog, &print_control, 0);
  return 0;
}
