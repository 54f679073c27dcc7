#include "executable.hpp"

#include <string>

#include "paths/lexical.hpp"
#include "text.hpp"
#include "win32.hpp"

namespace shell::platform::win32 {

std::string executable_folder() {
  // Long paths can exceed MAX_PATH; the buffer grows up to the system's limit.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return paths::parent(to_utf8(path));
    }
    if (path.size() >= 32768) return {};
    path.resize(path.size() * 2);
  }
}

}  // namespace shell::platform::win32
