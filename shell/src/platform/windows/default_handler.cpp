// Handing a text to the desktop's default handler for it.
#include "../platform.hpp"
#include "text.hpp"

#include <shellapi.h>

namespace shell::platform {

Result<void> open_with_default_handler(const std::string& text) {
  const std::wstring file = win32::to_utf16(text);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // Synchronous, and without the system's own error boxes: a failure is reported to the
  // caller, which decides what the user sees.
  info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = nullptr;  // the handler's default action
  info.lpFile = file.c_str();
  info.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExW(&info)) return fail(win32::describe_system_error(GetLastError()));
  return {};
}

}  // namespace shell::platform
