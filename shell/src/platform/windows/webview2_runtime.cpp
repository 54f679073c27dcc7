#include "webview2_runtime.hpp"

#include <set>

#include "executable.hpp"
#include "handles.hpp"
#include "paths/lexical.hpp"
#include "runtime_sources.hpp"
#include "text.hpp"

namespace shell::platform::win32 {
namespace {

std::optional<std::wstring> environment_variable(const wchar_t* name) {
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(name, value.data(), size);
  if (length == 0 || length >= size) return std::nullopt;
  value.resize(length);
  return value;
}

// Adds the folder of `dll` to the DLLs the process loads by name (process_start.cpp lets
// only System32 and such added folders in), once: the engine loads its own DLLs from beside
// it by name. A system without AddDllDirectory has no restriction to lift either.
void admit_runtime_folder(const std::wstring& dll) {
  using AddDllDirectoryFn = void* WINAPI(PCWSTR);  // a cookie; null on failure
  static std::set<std::wstring> added;
  const std::wstring folder = dll.substr(0, dll.find_last_of(L"\\/"));
  if (folder.empty() || added.contains(folder)) return;
  auto* add = system_function<AddDllDirectoryFn>(L"kernel32.dll", "AddDllDirectory");
  if (add != nullptr && add(folder.c_str()) != nullptr) added.insert(folder);
}

}  // namespace

std::optional<std::wstring> fixed_runtime_folder(const WebviewInstallMode& mode) {
  if (mode.kind == WebviewInstallKind::FixedRuntime) {
    const std::string folder = executable_folder();
    if (!folder.empty()) return to_utf16(paths::join(folder, mode.fixed_runtime_path));
  }
  return environment_variable(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER");
}

std::expected<LoadedRuntime, RuntimeError> load_webview2_runtime(const WebviewInstallMode& mode) {
  auto found =
      find_runtime(system_runtime_sources(fixed_runtime_folder(mode)), engine_architecture());
  if (!found) return std::unexpected(RuntimeError{true, found.error().describe()});

  // The DLL's own folder for its dependencies, then the system folder; never the current
  // directory or PATH. The module stays loaded for the process: the engine's objects live
  // in it.
  admit_runtime_folder(found->engine_dll);
  HMODULE module = LoadLibraryExW(found->engine_dll.c_str(), nullptr,
                                  LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module == nullptr) {
    // A runtime that cannot be used (damaged, half-updated, another architecture) is one the
    // user has to install again.
    const std::string reason = describe_system_error(GetLastError());
    return std::unexpected(
        RuntimeError{true, RuntimeMissing{}.describe() + " (cannot load the WebView2 engine " +
                               to_utf8(found->engine_dll) + ": " + reason + ")"});
  }
  auto* create = module_function<wv2::CreateEnvironmentFn>(module, wv2::kCreateEnvironmentExport);
  if (create == nullptr) {
    return std::unexpected(RuntimeError{
        false, "the WebView2 engine " + to_utf8(found->engine_dll) + " has no environment export"});
  }
  return LoadedRuntime{found->kind, found->version, std::move(found->engine_dll), create};
}

}  // namespace shell::platform::win32
