// Where the running executable lives.
#pragma once

#include <string>

namespace shell::platform::win32 {

// The folder of the running executable, as UTF-8; empty when the system cannot tell.
std::string executable_folder();

}  // namespace shell::platform::win32
