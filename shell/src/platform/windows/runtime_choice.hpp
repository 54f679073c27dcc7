// Which installed web engine runtime the backend uses, decided without touching the system:
// the system reads (environment, registry, files) are handed in, so the rules can be checked
// on any platform.
//
// Order: a fixed-version runtime named by WEBVIEW2_BROWSER_EXECUTABLE_FOLDER, and nothing else
// when that is set; otherwise the runtime installed for the whole machine, then the one
// installed for the user. A runtime counts only when its engine DLL is there and its version
// is at least the minimum below.
#pragma once

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace shell::platform::win32 {

struct RuntimeVersion {
  unsigned major = 0, minor = 0, build = 0, patch = 0;
  friend bool operator==(const RuntimeVersion&, const RuntimeVersion&) = default;
};

// "major.minor.build.patch": one to four decimal numbers (missing ones are 0), optionally
// followed by a space and a channel name ("120.0.2210.91 beta"). nullopt for anything else.
[[nodiscard]] std::optional<RuntimeVersion> parse_runtime_version(std::wstring_view text);
[[nodiscard]] std::string to_string(const RuntimeVersion& version);

// The oldest runtime build the binding works with. The application's local origin is a
// custom scheme registered when the engine starts, which runtimes before this build ignore:
// the application's own pages would not load. Newer features (downloads, sign-in
// challenges, frame messages) are older than this build.
inline constexpr unsigned kMinimumRuntimeBuild = 1587;
// The engine's build numbers follow the interface release they implement; the options object
// tells the engine which one the binding was written against.
inline constexpr std::wstring_view kTargetRuntimeVersion = L"110.0.1587.40";

[[nodiscard]] constexpr bool is_supported(const RuntimeVersion& version) noexcept {
  return version.build >= kMinimumRuntimeBuild;
}

enum class RuntimeKind { Installed = 0, FixedVersion = 1 };  // the engine's runtime type
enum class InstallScope { Machine, User };

struct RuntimeFound {
  RuntimeKind kind;
  std::wstring engine_dll;  // full path
  RuntimeVersion version;
};

// What the search saw, for the user-facing error: nothing at all, or only runtimes too old.
struct RuntimeMissing {
  std::optional<std::wstring> too_old;  // the newest version seen that was too old
  [[nodiscard]] std::string describe() const;
};

struct RuntimeSources {
  // WEBVIEW2_BROWSER_EXECUTABLE_FOLDER; nullopt or empty when unset.
  std::function<std::optional<std::wstring>()> fixed_folder;
  // The installed runtime's versioned folder recorded for the scope; nullopt when none.
  std::function<std::optional<std::wstring>(InstallScope)> installed_folder;
  // The product version in a DLL's version record; nullopt when it has none.
  std::function<std::optional<std::wstring>(const std::wstring& dll)> dll_version;
  std::function<bool(const std::wstring& file)> file_exists;
};

// `architecture` is the engine folder's name for this build: "x64", "x86" or "arm64".
[[nodiscard]] std::expected<RuntimeFound, RuntimeMissing> find_runtime(
    const RuntimeSources& sources, std::wstring_view architecture);

// <folder>\EBWebView\<architecture>\EmbeddedBrowserWebView.dll
[[nodiscard]] std::wstring engine_dll_path(std::wstring_view folder,
                                           std::wstring_view architecture);

}  // namespace shell::platform::win32
