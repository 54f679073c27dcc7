// Text at the Win32 boundary: the shell speaks UTF-8, the system UTF-16.
#pragma once

#include <string>
#include <string_view>

#include "paths/utf16.hpp"
#include "win32.hpp"

namespace shell::platform::win32 {

using paths::to_utf16;
using paths::to_utf8;

// The system's description of an error code, as UTF-8, followed by " (os error N)".
std::string describe_system_error(DWORD code);

}  // namespace shell::platform::win32
