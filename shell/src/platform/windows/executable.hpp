// Where the running executable lives.
#pragma once

#include <filesystem>

namespace shell::platform::win32 {

// The folder of the running executable; empty when the system cannot tell.
std::filesystem::path executable_folder();

}  // namespace shell::platform::win32
