// Which web engine runtime the backend uses, and whether one is installed and new enough,
// decided without touching the system: the system reads (registry, folders, files) are handed
// in, so the rules can be checked on any platform. The program and the installer's runtime
// step ask the same question through find_runtime.
//
// Order: a fixed-version runtime folder, and nothing else when one is given; otherwise the
// runtime installed for the whole machine, then the one installed for the user. An installed
// runtime is one whose version is recorded in the system updater's client key (value "pv"):
// missing, empty, unreadable or 0.0.0.0 means not installed. Its folder is the one the updater
// records as "EBWebView", else the versioned folder under the scope's install root. A runtime
// counts only when its engine DLL is there and its version is at least the minimum below.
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

// The oldest runtime build the binding works with: the first stable build (115.0.1901.x)
// that honours the window's answer to a page's "leave this page?" (the engine's dialogs are
// off, and closing the window relies on that answer). Builds before 1830 ignored it: the
// navigation went ahead whatever the window answered, so "Cancelar" closed the window and lost
// the user's work. Everything else the binding needs is older: the local origin's custom
// scheme (1587; ignored before, so the application's own pages would not load), downloads,
// sign-in challenges, frame messages, permission answers kept out of the profile (1661).
inline constexpr unsigned kMinimumRuntimeBuild = 1901;
// The engine's build numbers follow the interface release they implement; the options object
// tells the engine which one the binding was written against.
inline constexpr std::wstring_view kTargetRuntimeVersion = L"110.0.1587.40";

[[nodiscard]] constexpr bool is_supported(const RuntimeVersion& version) noexcept {
  return version.build >= kMinimumRuntimeBuild;
}

// The system updater's keys for the stable runtime. The version ("pv") under Clients is the
// documented record of an installation; ClientState may name its folder ("EBWebView").
inline constexpr std::wstring_view kRuntimeClientsKey =
    L"SOFTWARE\\Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
inline constexpr std::wstring_view kRuntimeClientStateKey =
    L"SOFTWARE\\Microsoft\\EdgeUpdate\\ClientState\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";

enum class RuntimeKind { Installed = 0, FixedVersion = 1 };  // the engine's runtime type
enum class InstallScope { Machine, User };
// The machine's keys are written in the 32-bit view of the registry; the user's keys have one
// view only.
enum class RegistryView { Native, Registry32 };

[[nodiscard]] constexpr RegistryView registry_view(InstallScope scope) noexcept {
  return scope == InstallScope::Machine ? RegistryView::Registry32 : RegistryView::Native;
}

struct RegistryValue {
  InstallScope scope;  // the machine's hive or the user's
  RegistryView view;
  std::wstring_view key;
  std::wstring_view name;
};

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
  // A fixed-version runtime's folder; nullopt or empty for an installed runtime.
  std::optional<std::wstring> fixed_folder;
  // A string value of the registry; nullopt when the key or the value is missing.
  std::function<std::optional<std::wstring>(const RegistryValue&)> registry;
  // The folder a scope's runtime versions are installed in; nullopt when unknown.
  std::function<std::optional<std::wstring>(InstallScope)> install_root;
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
