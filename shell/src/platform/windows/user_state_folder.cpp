#include <shlobj.h>

#include "../platform.hpp"
#include "text.hpp"

namespace shell::platform {

std::filesystem::path user_state_folder(const Config& config) {
  wchar_t* path = nullptr;
  const HRESULT result =
      SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &path);
  std::filesystem::path folder;
  if (SUCCEEDED(result) && path != nullptr) {
    folder = std::filesystem::path(path) / win32::to_utf16(config.folder_name());
  }
  CoTaskMemFree(path);
  return folder;
}

}  // namespace shell::platform
