#include "runtime_sources.hpp"

#include <shlobj.h>

#include <cstddef>
#include <utility>
#include <vector>

#include "handles.hpp"

namespace shell::platform::win32 {
namespace {

std::optional<std::wstring> registry_string(const RegistryValue& value) {
  HKEY root = value.scope == InstallScope::Machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
  REGSAM access = KEY_QUERY_VALUE;
  if (value.view == RegistryView::Registry32) access |= KEY_WOW64_32KEY;
  HKEY key = nullptr;
  const std::wstring key_name(value.key);
  if (RegOpenKeyExW(root, key_name.c_str(), 0, access, &key) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  const Unique<HKEY, &::RegCloseKey> owned(key);
  const std::wstring name(value.name);
  DWORD bytes = 0;
  if (RegGetValueW(key, nullptr, name.c_str(), RRF_RT_REG_SZ, nullptr, nullptr, &bytes) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
  bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  if (RegGetValueW(key, nullptr, name.c_str(), RRF_RT_REG_SZ, nullptr, text.data(), &bytes) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  text.resize(wcsnlen(text.c_str(), text.size()));
  return text;
}

std::optional<std::wstring> known_folder(const KNOWNFOLDERID& id) {
  wchar_t* path = nullptr;
  const HRESULT result = SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path);
  std::optional<std::wstring> folder;
  if (SUCCEEDED(result) && path != nullptr) folder = std::wstring(path);
  CoTaskMemFree(path);
  return folder;
}

// Where the runtime's installer puts its versions (as installations are seen, not a documented
// contract: the engine DLL is looked for before a folder is used).
std::optional<std::wstring> install_root(InstallScope scope) {
  auto base = known_folder(scope == InstallScope::Machine ? FOLDERID_ProgramFilesX86
                                                          : FOLDERID_LocalAppData);
  if (!base) return std::nullopt;
  return *base + L"\\Microsoft\\EdgeWebView\\Application";
}

// version.dll is not one of the system's known DLLs: imported statically, a copy planted beside
// the executable would be loaded before any of our code runs. It is loaded from the system
// folder instead, when the version is first needed.
std::optional<std::wstring> dll_version(const std::wstring& dll) {
  auto* info_size =
      system_function<decltype(GetFileVersionInfoSizeW)>(L"version.dll", "GetFileVersionInfoSizeW");
  auto* info =
      system_function<decltype(GetFileVersionInfoW)>(L"version.dll", "GetFileVersionInfoW");
  auto* query = system_function<decltype(VerQueryValueW)>(L"version.dll", "VerQueryValueW");
  if (info_size == nullptr || info == nullptr || query == nullptr) return std::nullopt;
  DWORD ignored = 0;
  const DWORD size = info_size(dll.c_str(), &ignored);
  if (size == 0) return std::nullopt;
  std::vector<std::byte> data(size);
  if (!info(dll.c_str(), 0, size, data.data())) return std::nullopt;
  void* value = nullptr;
  UINT length = 0;
  if (!query(data.data(), L"\\StringFileInfo\\040904B0\\ProductVersion", &value, &length) ||
      value == nullptr || length == 0) {
    return std::nullopt;
  }
  const auto* text = static_cast<const wchar_t*>(value);
  return std::wstring(text, wcsnlen(text, length));
}

bool file_exists(const std::wstring& file) {
  const DWORD attributes = GetFileAttributesW(file.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

RuntimeSources system_runtime_sources(std::optional<std::wstring> fixed_folder) {
  return {
      .fixed_folder = std::move(fixed_folder),
      .registry = &registry_string,
      .install_root = &install_root,
      .dll_version = &dll_version,
      .file_exists = &file_exists,
  };
}

}  // namespace shell::platform::win32
