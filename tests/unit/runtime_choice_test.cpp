// Which installed web engine runtime the Windows backend picks, and its version rule. The
// system reads are handed in, so the rules run here as on Windows.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/windows/runtime_choice.hpp"

namespace {

using shell::platform::win32::InstallScope;
using shell::platform::win32::parse_runtime_version;
using shell::platform::win32::RuntimeKind;
using shell::platform::win32::RuntimeVersion;

struct VersionCase {
  std::wstring text;
  std::optional<RuntimeVersion> expected;
};

TEST(RuntimeVersion, ParsesOneToFourNumbersAndAnOptionalChannel) {
  const std::vector<VersionCase> cases = {
      {L"120.0.2210.91", RuntimeVersion{120, 0, 2210, 91}},
      {L"120.0.2210.91 beta", RuntimeVersion{120, 0, 2210, 91}},
      {L"86.0.616", RuntimeVersion{86, 0, 616, 0}},
      {L"86", RuntimeVersion{86, 0, 0, 0}},
      {L"", std::nullopt},
      {L"1.2.3.4.5", std::nullopt},
      {L"1..2", std::nullopt},
      {L"1.2.", std::nullopt},
      {L".1.2", std::nullopt},
      {L"1.2a", std::nullopt},
      {L"-1.0.1587.0", std::nullopt},
      {L"120.0.2210.91 ", std::nullopt},  // a space promises a channel name
      {L"4294967296.0.1587.0", std::nullopt},
      {L"4294967295.0.1587.0", RuntimeVersion{4294967295U, 0, 1587, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    EXPECT_EQ(parse_runtime_version(c.text), c.expected);
  }
}

TEST(RuntimeVersion, TheBuildNumberDecidesSupport) {
  using shell::platform::win32::is_supported;
  EXPECT_FALSE(is_supported({109, 0, 1518, 78}));
  EXPECT_FALSE(is_supported({999, 9, 1586, 999}));
  EXPECT_TRUE(is_supported({110, 0, 1587, 0}));
  EXPECT_TRUE(is_supported({120, 0, 2210, 91}));
}

// A system as the search sees it: the variable, the folders the registry records per scope,
// the files that exist and the version records of DLLs.
struct System {
  std::optional<std::wstring> fixed{};
  std::map<InstallScope, std::wstring> installed{};
  std::set<std::wstring> files{};
  std::map<std::wstring, std::wstring> versions{};

  [[nodiscard]] shell::platform::win32::RuntimeSources sources() const {
    return {
        .fixed_folder = [this] { return fixed; },
        .installed_folder = [this](InstallScope scope) -> std::optional<std::wstring> {
          const auto found = installed.find(scope);
          if (found == installed.end()) return std::nullopt;
          return found->second;
        },
        .dll_version = [this](const std::wstring& dll) -> std::optional<std::wstring> {
          const auto found = versions.find(dll);
          if (found == versions.end()) return std::nullopt;
          return found->second;
        },
        .file_exists = [this](const std::wstring& file) { return files.contains(file); },
    };
  }
};

const std::wstring kMachine =
    L"C:\\Program Files (x86)\\Microsoft\\EdgeWebView\\Application\\120.0.2210.91";
const std::wstring kMachineDll = kMachine + L"\\EBWebView\\x64\\EmbeddedBrowserWebView.dll";
const std::wstring kUser =
    L"C:\\Users\\ana\\AppData\\Local\\Microsoft\\EdgeWebView\\Application\\121.0.2277.86";
const std::wstring kUserDll = kUser + L"\\EBWebView\\x64\\EmbeddedBrowserWebView.dll";
const std::wstring kOld =
    L"C:\\Program Files (x86)\\Microsoft\\EdgeWebView\\Application\\100.0.1185.39";
const std::wstring kOldDll = kOld + L"\\EBWebView\\x64\\EmbeddedBrowserWebView.dll";
const std::wstring kFixed = L"D:\\app\\runtime";
const std::wstring kFixedDll = kFixed + L"\\EBWebView\\x64\\EmbeddedBrowserWebView.dll";

struct SearchCase {
  const char* name;
  System system;
  std::optional<std::wstring> dll;  // nullopt: nothing usable
  RuntimeKind kind = RuntimeKind::Installed;
  std::optional<std::wstring> too_old{};
};

TEST(RuntimeSearch, FixedFolderThenMachineThenUser) {
  const std::vector<SearchCase> cases = {
      {"nothing installed", {}, std::nullopt},
      {"the machine's runtime",
       {.installed = {{InstallScope::Machine, kMachine}}, .files = {kMachineDll}},
       kMachineDll},
      {"the user's runtime",
       {.installed = {{InstallScope::User, kUser}}, .files = {kUserDll}},
       kUserDll},
      {"the machine's before the user's",
       {.installed = {{InstallScope::Machine, kMachine}, {InstallScope::User, kUser}},
        .files = {kMachineDll, kUserDll}},
       kMachineDll},
      {"a machine entry without its DLL gives way to the user's",
       {.installed = {{InstallScope::Machine, kMachine}, {InstallScope::User, kUser}},
        .files = {kUserDll}},
       kUserDll},
      {"a too old machine runtime gives way to the user's",
       {.installed = {{InstallScope::Machine, kOld}, {InstallScope::User, kUser}},
        .files = {kOldDll, kUserDll}},
       kUserDll},
      {"only a too old runtime",
       {.installed = {{InstallScope::Machine, kOld}}, .files = {kOldDll}},
       std::nullopt,
       RuntimeKind::Installed,
       L"100.0.1185.39"},
      {"a folder recorded with a trailing separator",
       {.installed = {{InstallScope::Machine, kMachine + L"\\"}}, .files = {kMachineDll}},
       kMachineDll},
      {"a folder whose name is no version",
       {.installed = {{InstallScope::Machine, L"C:\\runtime\\current"}},
        .files = {L"C:\\runtime\\current\\EBWebView\\x64\\EmbeddedBrowserWebView.dll"}},
       std::nullopt},
      {"the fixed folder before any installed runtime",
       {.fixed = kFixed,
        .installed = {{InstallScope::Machine, kMachine}},
        .files = {kFixedDll, kMachineDll},
        .versions = {{kFixedDll, L"118.0.2088.76"}}},
       kFixedDll,
       RuntimeKind::FixedVersion},
      {"a fixed folder without the engine does not fall back",
       {.fixed = kFixed, .installed = {{InstallScope::Machine, kMachine}}, .files = {kMachineDll}},
       std::nullopt},
      {"a fixed engine without a version record is not used",
       {.fixed = kFixed, .files = {kFixedDll}},
       std::nullopt},
      {"a too old fixed engine",
       {.fixed = kFixed, .files = {kFixedDll}, .versions = {{kFixedDll, L"95.0.1020.30"}}},
       std::nullopt,
       RuntimeKind::Installed,
       L"95.0.1020.30"},
      {"an empty variable counts as unset",
       {.fixed = L"", .installed = {{InstallScope::User, kUser}}, .files = {kUserDll}},
       kUserDll},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto found = shell::platform::win32::find_runtime(c.system.sources(), L"x64");
    ASSERT_EQ(found.has_value(), c.dll.has_value());
    if (found) {
      EXPECT_EQ(found->engine_dll, *c.dll);
      EXPECT_EQ(found->kind, c.kind);
    } else {
      EXPECT_EQ(found.error().too_old, c.too_old);
    }
  }
}

TEST(RuntimeSearch, TheErrorSaysWhatWasFoundAndWhatIsNeeded) {
  shell::platform::win32::RuntimeMissing none;
  EXPECT_EQ(none.describe(), "no Microsoft Edge WebView2 runtime is available");
  shell::platform::win32::RuntimeMissing old{L"100.0.1185.39"};
  EXPECT_EQ(old.describe(),
            "no Microsoft Edge WebView2 runtime is available (found 100.0.1185.39, but this build "
            "needs build 1587 or later)");
}

TEST(RuntimeSearch, TheEngineDllOfEachArchitecture) {
  using shell::platform::win32::engine_dll_path;
  EXPECT_EQ(engine_dll_path(L"C:\\rt\\", L"arm64"),
            L"C:\\rt\\EBWebView\\arm64\\EmbeddedBrowserWebView.dll");
  EXPECT_EQ(engine_dll_path(L"C:\\rt", L"x86"),
            L"C:\\rt\\EBWebView\\x86\\EmbeddedBrowserWebView.dll");
}

}  // namespace
