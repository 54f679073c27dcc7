#include "webview2_runtime.hpp"

#include "executable.hpp"
#include "handles.hpp"

#include <objbase.h>

namespace shell::platform::win32 {
namespace {

// WebView2Loader.dll: HRESULT GetAvailableCoreWebView2BrowserVersionString(
//     PCWSTR browserExecutableFolder, LPWSTR* versionInfo), the string freed by CoTaskMemFree.
using GetAvailableVersionFn = HRESULT WINAPI(PCWSTR, LPWSTR*);

}  // namespace

std::optional<std::wstring> available_webview2_version() {
  const std::filesystem::path folder = executable_folder();
  if (folder.empty()) return std::nullopt;
  // A full path, so only the loader beside the executable is ever loaded.
  const std::wstring loader_path = (folder / L"WebView2Loader.dll").wstring();
  UniqueModule loader(LoadLibraryExW(loader_path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  if (!loader) return std::nullopt;
  auto* get_version = module_function<GetAvailableVersionFn>(
      loader.get(), "GetAvailableCoreWebView2BrowserVersionString");
  if (get_version == nullptr) return std::nullopt;

  wchar_t* version = nullptr;
  const HRESULT result = get_version(nullptr, &version);
  std::optional<std::wstring> found;
  if (SUCCEEDED(result) && version != nullptr) found = std::wstring(version);
  CoTaskMemFree(version);
  return found;
}

}  // namespace shell::platform::win32
