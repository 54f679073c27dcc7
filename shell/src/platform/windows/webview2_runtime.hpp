// Finding and loading the installed web engine runtime, with no loader DLL shipped beside the
// executable: the engine DLL is loaded straight from the runtime's own folder.
#pragma once

#include <expected>
#include <optional>
#include <string>

#include "shell/config.hpp"

#include "runtime_choice.hpp"
#include "webview2_api.hpp"
#include "win32.hpp"

namespace shell::platform::win32 {

struct LoadedRuntime {
  RuntimeKind kind;
  RuntimeVersion version;
  std::wstring engine_dll;
  // The engine's environment-creating export. Its module stays loaded for the process.
  wv2::CreateEnvironmentFn* create_environment;
};

struct RuntimeError {
  bool missing;  // no usable runtime: the user is told where to get one
  std::string text;
};

// The fixed-version runtime folder the search is given: with a runtime shipped beside the
// application, its folder resolved against the executable's; otherwise the one the user or an
// administrator names in WEBVIEW2_BROWSER_EXECUTABLE_FOLDER, if any. The process environment
// is never changed: programs the application starts would inherit it.
[[nodiscard]] std::optional<std::wstring> fixed_runtime_folder(const WebviewInstallMode& mode);

// Looks for the runtime (runtime_choice.hpp) and loads its engine DLL from that folder only
// (never the current directory or PATH).
std::expected<LoadedRuntime, RuntimeError> load_webview2_runtime(const WebviewInstallMode& mode);

// The task dialog that tells the user the runtime is missing and where to get it. Returns
// when the user dismisses it.
void show_missing_webview2_dialog();

}  // namespace shell::platform::win32
