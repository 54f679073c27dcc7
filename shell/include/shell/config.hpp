// The configuration record: the settings an application bakes into its context.
// Every field has the shell's neutral default; an application sets only what it needs.
// Fields marked "declared only" are part of the record (an application's context keeps them,
// and its tests compare the record as a whole) but no part of the shell reads them: setting
// one changes nothing at run time.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// A window the shell creates by itself when the loop is ready.
struct WindowConfig {
  std::string label = "main";
  std::string title;
  std::string url;  // external address, or a path on the local origin
  double width = 800.0;
  double height = 600.0;
  std::optional<double> min_width, min_height;
};

enum class MessagingPattern { Plain, Isolation };

// Declared only: the shell's page security comes from the permission table and the engine's
// settings, not from these fields.
struct SecurityConfig {
  std::optional<std::string> csp;
  std::optional<std::string> dev_csp;
  bool freeze_prototype = false;
  struct LocalFileProtocol {
    bool enabled = false;
    std::vector<std::string> scope;  // allowed paths
  } local_file_protocol;
  MessagingPattern pattern = MessagingPattern::Plain;
  std::vector<std::string> capabilities;       // names; empty: the resolved table governs
  std::map<std::string, std::string> headers;  // extra response headers
};

// Declared only: the shell makes no tray icon.
struct TrayConfig {
  std::string icon_path;
};

struct AppSection {
  std::vector<WindowConfig> windows;
  SecurityConfig security;
  std::optional<TrayConfig> tray;  // declared only
  bool global_object = false;      // declared only
};

// Declared only.
struct BuildSection {
  std::string frontend_dist;  // UTF-8
  std::optional<std::string> dev_url;
};

// How a Windows install obtains the system web engine.
enum class WebviewInstallKind {
  DownloadBootstrapper,
  EmbedBootstrapper,
  OfflineInstaller,
  FixedRuntime,
  Skip
};

struct WebviewInstallMode {
  WebviewInstallKind kind = WebviewInstallKind::DownloadBootstrapper;
  bool silent = true;              // declared only
  std::string fixed_runtime_path;  // UTF-8, only for FixedRuntime
};

struct WindowsBundle {
  WebviewInstallMode webview_install_mode;
};

// Only `windows` is read by the shell (on Windows, to find the web engine); the rest is
// declared only.
struct BundleSection {
  std::vector<std::string> icons;
  WindowsBundle windows;
  std::optional<std::string> publisher, homepage, copyright, license, category;
  std::optional<std::string> short_description, long_description;
  std::vector<std::string> resources, external_binaries, file_associations;
};

struct Config {
  std::string product_name;                     // declared only
  std::optional<std::string> main_binary_name;  // declared only
  std::string version;
  std::string identifier;
  AppSection app;
  BuildSection build;
  BundleSection bundle;
  std::map<std::string, std::string> modules;  // per-module configuration; declared only

  // The name of the application's own folders under the user's base folders (data, cache,
  // state): its identifier, or "shell" when it has none.
  [[nodiscard]] std::string folder_name() const {
    return identifier.empty() ? "shell" : identifier;
  }
};

struct SemVer {
  unsigned major = 0, minor = 0, patch = 0;
  std::string pre, build;
  friend bool operator==(const SemVer&, const SemVer&) = default;
};

// Parses a semantic version ("1.2.3", "1.2.3-rc.1+build.5"); nullopt when the text is not one.
[[nodiscard]] std::optional<SemVer> parse_semver(std::string_view text);

struct PackageInfo {
  std::string name;
  SemVer version;
  std::string authors;
  std::string description;
  std::string package_name;
};

}  // namespace shell
