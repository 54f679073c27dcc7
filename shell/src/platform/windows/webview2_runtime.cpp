#include "webview2_runtime.hpp"

#include "handles.hpp"

#include <objbase.h>

namespace shell::platform::win32 {
namespace {

// WebView2Loader.dll: HRESULT GetAvailableCoreWebView2BrowserVersionString(
//     PCWSTR browserExecutableFolder, LPWSTR* versionInfo), the string freed by CoTaskMemFree.
using GetAvailableVersionFn = HRESULT WINAPI(PCWSTR, LPWSTR*);

// The folder of the running executable with a trailing separator; empty when unknown.
std::wstring executable_folder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    if (path.size() >= 32768) return {};
    path.resize(path.size() * 2);
  }
  const auto separator = path.find_last_of(L"\\/");
  return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
}

}  // namespace

std::optional<std::wstring> available_webview2_version() {
  const std::wstring folder = executable_folder();
  if (folder.empty()) return std::nullopt;
  // A full path, so only the loader beside the executable is ever loaded.
  const std::wstring loader_path = folder + L"WebView2Loader.dll";
  UniqueModule loader(LoadLibraryExW(loader_path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  if (!loader) return std::nullopt;
  auto* get_version = reinterpret_cast<GetAvailableVersionFn*>(reinterpret_cast<void*>(
      GetProcAddress(loader.get(), "GetAvailableCoreWebView2BrowserVersionString")));
  if (get_version == nullptr) return std::nullopt;

  wchar_t* version = nullptr;
  const HRESULT result = get_version(nullptr, &version);
  std::optional<std::wstring> found;
  if (SUCCEEDED(result) && version != nullptr) found = std::wstring(version);
  CoTaskMemFree(version);
  return found;
}

}  // namespace shell::platform::win32
