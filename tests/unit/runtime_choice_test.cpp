// Which installed web engine runtime the Windows backend picks, and its version rule. The
// system reads are handed in, so the rules run here as on Windows.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/windows/runtime_choice.hpp"

namespace {

using shell::platform::win32::InstallScope;
using shell::platform::win32::parse_runtime_version;
using shell::platform::win32::RuntimeKind;
using shell::platform::win32::RuntimeVersion;

// Tests how a runtime's version text is read, which versions are new enough, and in what order the
// search looks for an engine. Each search case describes a machine as data in a System, whose
// sources() supplies the callbacks that find_runtime asks about the registry, the folders and the
// files. The case then names the DLL it expects or, when nothing usable is there, the too old
// version the error should report. Three of the callbacks point back into their System, so it has
// to outlive the search; the table in the test sees to that.
struct VersionCase {
  std::wstring text;
  std::optional<RuntimeVersion> expected;
};

// Numbers left out count as zero, so "86.0.616" gives 86, 0, 616, 0, and a channel name after a
// space leaves no trace in the result. Empty parts, signs and trailing letters refuse the whole
// text. Each number has to fit 32 unsigned bits: 4294967295 is read, while 4294967296 is refused
// and does not wrap round to 0.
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
    // Copying wide characters one by one into a narrow string works here because the case texts
    // are plain ASCII.
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    EXPECT_EQ(parse_runtime_version(c.text), c.expected);
  }
}

TEST(RuntimeVersion, TheBuildNumberDecidesSupport) {
  using shell::platform::win32::is_supported;
  struct Case {
    RuntimeVersion version;
    bool supported;
  };
  // The third number alone decides, with 1901 as the first that passes: 999.9.1900.999 is refused
  // for its 1900 in spite of its high major number, while 115.0.1901.183 is accepted.
  const Case cases[] = {
      {{109, 0, 1518, 78}, false},
      {{110, 0, 1587, 40}, false},  // registers the local origin's scheme, but see below
      // 1830 was the first build to honour the window's answer to a page's "leave this
      // page?"; before it, "Cancelar" closed the window anyway. 1901 is its first stable build.
      {{115, 0, 1823, 32}, false},
      {{115, 0, 1830, 0}, false},
      {{999, 9, 1900, 999}, false},
      {{115, 0, 1901, 183}, true},
      {{120, 0, 2210, 91}, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_supported(c.version), c.supported) << c.version.build;
  }
}

using shell::platform::win32::RegistryView;

// A system as the search sees it: a fixed folder, the registry's string values per hive and
// view, the install roots, the files that exist and the version records of DLLs.
struct Value {
  InstallScope scope;
  RegistryView view;
  std::wstring key;
  std::wstring name;
  // std::map needs an ordering for its keys; the defaulted operator compares the fields in the
  // order they are declared.
  auto operator<=>(const Value&) const = default;
};

// The cases fill this with designated initialisers, which have to follow the declaration order:
// fixed, registry, files, versions. The default initialisers let a case name only what it needs.
struct System {
  std::optional<std::wstring> fixed{};
  std::map<Value, std::wstring> registry{};
  std::set<std::wstring> files{};
  std::map<std::wstring, std::wstring> versions{};

  [[nodiscard]] shell::platform::win32::RuntimeSources sources() const {
    return {
        .fixed_folder = fixed,
        .registry = [this](const shell::platform::win32::RegistryValue& value)
            -> std::optional<std::wstring> {
          // The user's hive has one view of its software keys, as on Windows: a value
          // written through either view is read through both.
          for (const auto view : {RegistryView::Native, RegistryView::Registry32}) {
            // For the machine only the view asked for can match. For the user both are tried, so a
            // value stored under Registry32 also answers a question about Native.
            if (value.scope != InstallScope::User && view != value.view) continue;
            const auto found = registry.find(
                {value.scope, view, std::wstring(value.key), std::wstring(value.name)});
            if (found != registry.end()) return found->second;
          }
          return std::nullopt;
        },
        .install_root = [](InstallScope scope) -> std::optional<std::wstring> {
          // The user's root ends in a backslash and the machine's does not, while the expected
          // paths have a single separator in both cases. The search therefore has to join either
          // form without doubling it.
          return scope == InstallScope::Machine
                     ? L"C:\\Program Files (x86)\\Microsoft\\EdgeWebView\\Application"
                     : L"C:\\Users\\ana\\AppData\\Local\\Microsoft\\EdgeWebView\\Application\\";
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

// Taken from the header, so that the fake registry is filled under the same keys the search reads.
const std::wstring kClients(shell::platform::win32::kRuntimeClientsKey);
const std::wstring kClientState(shell::platform::win32::kRuntimeClientStateKey);

// Adds the separator itself, so the folder must come without a trailing backslash. The x64 part
// has to agree with the architecture handed to find_runtime below.
std::wstring dll_in(const std::wstring& folder) {
  return folder + L"\\EBWebView\\x64\\EmbeddedBrowserWebView.dll";
}

// The version an updater records, in a hive and view.
std::pair<Value, std::wstring> pv(InstallScope scope, RegistryView view,
                                  const std::wstring& version) {
  return {{scope, view, kClients, L"pv"}, version};
}
// The folder sits under another key than the version. It only says where to look: without a pv
// value beside it, the case table expects no installation at all.
std::pair<Value, std::wstring> recorded_folder(InstallScope scope, RegistryView view,
                                               const std::wstring& folder) {
  return {{scope, view, kClientState, L"EBWebView"}, folder};
}

constexpr auto kMachine = InstallScope::Machine;
constexpr auto kUser = InstallScope::User;
constexpr auto k32 = RegistryView::Registry32;
constexpr auto k64 = RegistryView::Native;

// These two repeat what install_root answers, less the user's trailing backslash; a change there
// has to be made here too.
const std::wstring kMachineRoot = L"C:\\Program Files (x86)\\Microsoft\\EdgeWebView\\Application";
const std::wstring kUserRoot =
    L"C:\\Users\\ana\\AppData\\Local\\Microsoft\\EdgeWebView\\Application";
// Built at start-up from the roots above. Within one source file such constants are initialised in
// the order they are written, so the roots have to stay before them.
const std::wstring kMachineDll = dll_in(kMachineRoot + L"\\120.0.2210.91");
const std::wstring kUserDll = dll_in(kUserRoot + L"\\121.0.2277.86");
// Build 1185 is below the required 1901, so this DLL exists but may not be chosen.
const std::wstring kOldDll = dll_in(kMachineRoot + L"\\100.0.1185.39");
// Lies outside both install roots, so a DLL here can be reached only through the folder recorded
// in the registry.
const std::wstring kElsewhere = L"D:\\EdgeWebView\\120.0.2210.91";
const std::wstring kFixed = L"D:\\app\\runtime";
const std::wstring kFixedDll = dll_in(kFixed);

struct SearchCase {
  const char* name;
  System system;
  std::optional<std::wstring> dll;  // nullopt: nothing usable
  // Compared only when a DLL is expected. A case that expects a too_old text still has to spell it
  // out, because the fields are given by position.
  RuntimeKind kind = RuntimeKind::Installed;
  // Compared only when nothing usable is found; nullopt then demands that the error reports no old
  // version either.
  std::optional<std::wstring> too_old{};
  // Compared only where a case sets it.
  std::optional<RuntimeVersion> version{};
};

// A fixed folder that is not empty settles the search, even when its engine is missing or too old.
// Otherwise the machine comes before the user, and an entry that is missing, unreadable or too old
// lets the search go on. With 100.0.1185.39 on the machine and 121.0.2277.86 for the user, the
// user's DLL wins; with the first alone, the search fails and reports 100.0.1185.39 as too old.
TEST(RuntimeSearch, FixedFolderThenMachineThenUser) {
  const std::vector<SearchCase> cases = {
      {"nothing installed", {}, std::nullopt},
      {"the machine's runtime, in the 32-bit view",
       {.registry = {pv(kMachine, k32, L"120.0.2210.91")}, .files = {kMachineDll}},
       kMachineDll,
       RuntimeKind::Installed,
       std::nullopt,
       RuntimeVersion{120, 0, 2210, 91}},
      {"the machine's version in the 64-bit view only is not the updater's",
       {.registry = {pv(kMachine, k64, L"120.0.2210.91")}, .files = {kMachineDll}},
       std::nullopt},
      {"the user's runtime",
       {.registry = {pv(kUser, k64, L"121.0.2277.86")}, .files = {kUserDll}},
       kUserDll},
      {"the user's runtime written through the 32-bit view",
       {.registry = {pv(kUser, k32, L"121.0.2277.86")}, .files = {kUserDll}},
       kUserDll},
      {"the machine's before the user's",
       {.registry = {pv(kMachine, k32, L"120.0.2210.91"), pv(kUser, k64, L"121.0.2277.86")},
        .files = {kMachineDll, kUserDll}},
       kMachineDll},
      {"an empty version means not installed",
       {.registry = {pv(kMachine, k32, L""), pv(kUser, k64, L"121.0.2277.86")},
        .files = {kMachineDll, kUserDll}},
       kUserDll},
      {"0.0.0.0 means not installed, not too old",
       {.registry = {pv(kMachine, k32, L"0.0.0.0")},
        .files = {dll_in(kMachineRoot + L"\\0.0.0.0")}},
       std::nullopt},
      {"an unreadable version means not installed",
       {.registry = {pv(kMachine, k32, L"latest")}, .files = {dll_in(kMachineRoot + L"\\latest")}},
       std::nullopt},
      {"a recorded folder without a version is not an installation",
       {.registry = {recorded_folder(kMachine, k32, kMachineRoot + L"\\120.0.2210.91")},
        .files = {kMachineDll}},
       std::nullopt},
      {"the folder the updater records comes first",
       {.registry = {pv(kMachine, k32, L"120.0.2210.91"),
                     recorded_folder(kMachine, k32, kElsewhere)},
        .files = {dll_in(kElsewhere), kMachineDll}},
       dll_in(kElsewhere)},
      {"a recorded folder without its DLL gives way to the install root",
       {.registry = {pv(kMachine, k32, L"120.0.2210.91"),
                     recorded_folder(kMachine, k32, kElsewhere)},
        .files = {kMachineDll}},
       kMachineDll},
      {"the machine's folder missing gives way to the user's",
       {.registry = {pv(kMachine, k32, L"120.0.2210.91"), pv(kUser, k64, L"121.0.2277.86")},
        .files = {kUserDll}},
       kUserDll},
      {"the user's folder missing",
       {.registry = {pv(kUser, k64, L"121.0.2277.86")}, .files = {kMachineDll}},
       std::nullopt},
      {"a too old machine runtime gives way to the user's",
       {.registry = {pv(kMachine, k32, L"100.0.1185.39"), pv(kUser, k64, L"121.0.2277.86")},
        .files = {kOldDll, kUserDll}},
       kUserDll},
      {"only a too old runtime",
       {.registry = {pv(kMachine, k32, L"100.0.1185.39")}, .files = {kOldDll}},
       std::nullopt,
       RuntimeKind::Installed,
       L"100.0.1185.39"},
      {"the recorded version decides, not the folder's name",
       {.registry = {pv(kMachine, k32, L"100.0.1185.39"),
                     recorded_folder(kMachine, k32, kMachineRoot + L"\\120.0.2210.91")},
        .files = {kMachineDll}},
       std::nullopt,
       RuntimeKind::Installed,
       L"100.0.1185.39"},
      {"the fixed folder before any installed runtime",
       {.fixed = kFixed,
        .registry = {pv(kMachine, k32, L"120.0.2210.91")},
        .files = {kFixedDll, kMachineDll},
        .versions = {{kFixedDll, L"118.0.2088.76"}}},
       kFixedDll,
       RuntimeKind::FixedVersion,
       std::nullopt,
       RuntimeVersion{118, 0, 2088, 76}},
      {"a fixed folder without the engine does not fall back",
       {.fixed = kFixed, .registry = {pv(kMachine, k32, L"120.0.2210.91")}, .files = {kMachineDll}},
       std::nullopt},
      {"a fixed engine without a version record is not used",
       {.fixed = kFixed, .files = {kFixedDll}},
       std::nullopt},
      {"a too old fixed engine",
       {.fixed = kFixed, .files = {kFixedDll}, .versions = {{kFixedDll, L"95.0.1020.30"}}},
       std::nullopt,
       RuntimeKind::Installed,
       L"95.0.1020.30"},
      {"an empty fixed folder counts as none",
       {.fixed = L"", .registry = {pv(kUser, k64, L"121.0.2277.86")}, .files = {kUserDll}},
       kUserDll},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto found = shell::platform::win32::find_runtime(c.system.sources(), L"x64");
    // Fatal on purpose: if a runtime turned up where none is expected, the lines below would
    // dereference an empty c.dll. It also ends the loop, so later cases do not run after such a
    // failure.
    ASSERT_EQ(found.has_value(), c.dll.has_value());
    if (found) {
      EXPECT_EQ(found->engine_dll, *c.dll);
      EXPECT_EQ(found->kind, c.kind);
      if (c.version) {
        EXPECT_EQ(found->version, *c.version);
      }
    } else {
      EXPECT_EQ(found.error().too_old, c.too_old);
    }
  }
}

// The bracketed part appears only when a too old version was found, so the plain message means
// that there was nothing to upgrade.
TEST(RuntimeSearch, TheErrorSaysWhatWasFoundAndWhatIsNeeded) {
  shell::platform::win32::RuntimeMissing none;
  EXPECT_EQ(none.describe(), "no Microsoft Edge WebView2 runtime is available");
  shell::platform::win32::RuntimeMissing old{L"100.0.1185.39"};
  EXPECT_EQ(old.describe(),
            "no Microsoft Edge WebView2 runtime is available (found 100.0.1185.39, but this build "
            "needs build 1901 or later)");
}

TEST(RuntimeSearch, TheEngineDllOfEachArchitecture) {
  using shell::platform::win32::engine_dll_path;
  // The folder is given once with a trailing backslash and once without; both have to yield a
  // single separator before EBWebView.
  EXPECT_EQ(engine_dll_path(L"C:\\rt\\", L"arm64"),
            L"C:\\rt\\EBWebView\\arm64\\EmbeddedBrowserWebView.dll");
  EXPECT_EQ(engine_dll_path(L"C:\\rt", L"x86"),
            L"C:\\rt\\EBWebView\\x86\\EmbeddedBrowserWebView.dll");
}

}  // namespace
