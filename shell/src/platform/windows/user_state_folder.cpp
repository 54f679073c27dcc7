// First: the Windows headers with the backend's settings.
#include "win32.hpp"

#include <shlobj.h>

#include "../platform.hpp"
#include "paths/lexical.hpp"
#include "text.hpp"

namespace shell::platform {

// An empty result means the system gave no folder; WebEnvironment::create then fails instead of
// starting the engine.
std::string user_state_folder(const Config& config) {
  wchar_t* path = nullptr;
  const HRESULT result =
      SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &path);
  std::string folder;
  if (SUCCEEDED(result) && path != nullptr) {
    folder = paths::join(win32::to_utf8(path), config.folder_name());
  }
  // Freed on failure too, as SHGetKnownFolderPath asks; a null pointer is ignored.
  CoTaskMemFree(path);
  return folder;
}

}  // namespace shell::platform
