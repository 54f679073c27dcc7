// Text at the Win32 boundary: the shell speaks UTF-8, the system UTF-16.
#pragma once

#include <string>
#include <string_view>

#include "win32.hpp"

namespace shell::platform::win32 {

// Invalid UTF-8 becomes U+FFFD.
std::wstring to_utf16(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string to_utf8(std::wstring_view utf16);

// The system's description of an error code, as UTF-8, followed by " (os error N)".
std::string describe_system_error(DWORD code);

}  // namespace shell::platform::win32
