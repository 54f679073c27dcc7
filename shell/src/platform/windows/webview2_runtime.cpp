#include "webview2_runtime.hpp"

#include <vector>

#include "handles.hpp"
#include "text.hpp"

namespace shell::platform::win32 {
namespace {

constexpr const wchar_t* kFixedFolderVariable = L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER";
// The stable runtime's client key of the system's updater; its EBWebView value is the full
// path of the versioned runtime folder. The updater writes it in the 32-bit registry view.
constexpr const wchar_t* kClientStateKey =
    L"SOFTWARE\\Microsoft\\EdgeUpdate\\ClientState\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";

constexpr std::wstring_view architecture() {
#if defined(__aarch64__) || defined(_M_ARM64)
  return L"arm64";
#elif defined(__x86_64__) || defined(_M_X64)
  return L"x64";
#else
  return L"x86";
#endif
}

std::optional<std::wstring> environment_variable(const wchar_t* name) {
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(name, value.data(), size);
  if (length == 0 || length >= size) return std::nullopt;
  value.resize(length);
  return value;
}

std::optional<std::wstring> installed_folder(InstallScope scope) {
  HKEY root = scope == InstallScope::Machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, kClientStateKey, 0, KEY_READ | KEY_WOW64_32KEY, &key) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::optional<std::wstring> folder;
  DWORD bytes = 0;
  if (RegGetValueW(key, nullptr, L"EBWebView", RRF_RT_REG_SZ, nullptr, nullptr, &bytes) ==
          ERROR_SUCCESS &&
      bytes > sizeof(wchar_t)) {
    std::wstring value(bytes / sizeof(wchar_t), L'\0');
    if (RegGetValueW(key, nullptr, L"EBWebView", RRF_RT_REG_SZ, nullptr, value.data(), &bytes) ==
        ERROR_SUCCESS) {
      value.resize(wcsnlen(value.c_str(), value.size()));
      folder = std::move(value);
    }
  }
  RegCloseKey(key);
  return folder;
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

std::expected<LoadedRuntime, RuntimeError> load_webview2_runtime() {
  const RuntimeSources sources{
      .fixed_folder = [] { return environment_variable(kFixedFolderVariable); },
      .installed_folder = &installed_folder,
      .dll_version = &dll_version,
      .file_exists = &file_exists,
  };
  auto found = find_runtime(sources, architecture());
  if (!found) return std::unexpected(RuntimeError{true, found.error().describe()});

  // The DLL's own folder for its dependencies, then the system folder; never the current
  // directory or PATH. The module stays loaded for the process: the engine's objects live
  // in it.
  HMODULE module = LoadLibraryExW(found->engine_dll.c_str(), nullptr,
                                  LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module == nullptr) {
    return std::unexpected(RuntimeError{false, "cannot load the WebView2 engine " +
                                                   to_utf8(found->engine_dll) + ": " +
                                                   describe_system_error(GetLastError())});
  }
  auto* create = module_function<wv2::CreateEnvironmentFn>(module, wv2::kCreateEnvironmentExport);
  if (create == nullptr) {
    return std::unexpected(RuntimeError{
        false, "the WebView2 engine " + to_utf8(found->engine_dll) + " has no environment export"});
  }
  return LoadedRuntime{found->kind, found->version, std::move(found->engine_dll), create};
}

}  // namespace shell::platform::win32
