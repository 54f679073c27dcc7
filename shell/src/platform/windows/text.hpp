// Text at the Win32 boundary: the shell speaks UTF-8, the system UTF-16.
#pragma once

#include <string>
#include <string_view>

#include "paths/utf16.hpp"
#include "win32.hpp"

namespace shell::platform::win32 {

using paths::to_utf16;
using paths::to_utf8;

// A button's or menu item's label written with GTK's access-key marker ('_') in Win32's ('&').
[[nodiscard]] inline std::wstring to_utf16_label(std::string_view utf8) {
  std::wstring label = to_utf16(utf8);
  for (auto& c : label) {
    if (c == L'_') c = L'&';
  }
  return label;
}

// The system's description of an error code, as UTF-8, followed by " (os error N)".
std::string describe_system_error(DWORD code);

}  // namespace shell::platform::win32
