// The catalogue's modules and default sets, and the table resolved from permissions/.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "generated/app_permissions.hpp"
#include "permissions/catalogue.hpp"

namespace {

namespace catalogue = shell::permissions;

// What local pages in the window "main" may use, written out independently of the catalogue.
const std::set<std::string> kGranted = {
    // application information (8)
    "app:get-name",
    "app:get-version",
    "app:get-identifier",
    "app:get-shell-version",
    "app:get-bundle-kind",
    "app:supports-multiple-windows",
    "app:listen",
    "app:unlisten",
    // events (4)
    "event:emit",
    "event:emit-to",
    "event:listen",
    "event:unlisten",
    // images (5)
    "image:from-rgba",
    "image:from-bytes",
    "image:from-file",
    "image:get-rgba",
    "image:get-size",
    // menus (22)
    "menu:create",
    "menu:create-default",
    "menu:append",
    "menu:prepend",
    "menu:insert",
    "menu:remove",
    "menu:remove-at",
    "menu:list-items",
    "menu:find-item",
    "menu:popup",
    "menu:set-as-app-menu",
    "menu:set-as-window-menu",
    "menu:set-as-help-menu",
    "menu:set-as-windows-menu",
    "menu:get-text",
    "menu:set-text",
    "menu:is-enabled",
    "menu:set-enabled",
    "menu:is-checked",
    "menu:set-checked",
    "menu:set-accelerator",
    "menu:set-icon",
    // paths (8)
    "path:resolve-base",
    "path:resolve-in-base",
    "path:normalize",
    "path:join",
    "path:dirname",
    "path:extname",
    "path:basename",
    "path:is-absolute",
    // resources (1)
    "resource:release",
    // tray (12)
    "tray:create",
    "tray:find-by-id",
    "tray:remove-by-id",
    "tray:set-icon",
    "tray:set-icon-template",
    "tray:set-icon-with-template",
    "tray:set-menu",
    "tray:set-menu-on-left-click",
    "tray:set-temp-folder",
    "tray:set-title",
    "tray:set-tooltip",
    "tray:set-visible",
    // web views (4)
    "webview:list",
    "webview:get-position",
    "webview:get-size",
    "webview:toggle-devtools",
    // windows (28)
    "window:list",
    "window:get-title",
    "window:get-theme",
    "window:get-scale-factor",
    "window:get-inner-position",
    "window:get-outer-position",
    "window:get-inner-size",
    "window:get-outer-size",
    "window:get-cursor-position",
    "window:get-current-monitor",
    "window:get-primary-monitor",
    "window:list-monitors",
    "window:get-monitor-at-point",
    "window:is-always-on-top",
    "window:is-closable",
    "window:is-decorated",
    "window:is-enabled",
    "window:is-focused",
    "window:is-fullscreen",
    "window:is-maximisable",
    "window:is-maximised",
    "window:is-minimisable",
    "window:is-minimised",
    "window:is-resizable",
    "window:is-visible",
    "window:get-activity-name",
    "window:get-scene-id",
    "window:toggle-maximise-internal",
};

// Counts each module's operations inside and outside its default set, so an operation added,
// dropped or moved between the two shows up under its module's name.
TEST(Catalogue, ModulesHoldTheirGrantedAndWithheldOperations) {
  struct Counts {
    std::size_t in_default, outside;
    bool built_in;
  };
  // The first numbers add up to 92, the size of the shell's default set, and the second to 76.
  // Together they make the 168 ids expected in the next test, so these figures must change
  // together. "opener" is the one module not built in, and its default set is empty.
  const std::map<std::string, Counts> expected = {
      {"app", {8, 8, true}},     {"event", {4, 0, true}},    {"image", {5, 0, true}},
      {"menu", {22, 0, true}},   {"path", {8, 0, true}},     {"resource", {1, 0, true}},
      {"tray", {12, 0, true}},   {"webview", {4, 14, true}}, {"window", {28, 51, true}},
      {"opener", {0, 3, false}},
  };
  std::map<std::string, Counts> seen;
  for (const auto& module : catalogue::catalogue()) {
    Counts c{0, 0, module.built_in};
    // The conditional yields the field itself, not a copy, so the increment lands in one of the
    // two counters.
    for (const auto& op : module.operations) (op.in_default_set ? c.in_default : c.outside)++;
    // emplace refuses a name already present, so a module listed twice fails here instead of
    // hiding behind the first.
    ASSERT_TRUE(seen.emplace(std::string(module.name), c).second) << module.name;
  }
  // Equal sizes, together with finding each expected name below, prove that the two sets of names
  // are the same.
  ASSERT_EQ(seen.size(), expected.size());
  for (const auto& [name, want] : expected) {
    ASSERT_TRUE(seen.contains(name)) << name;
    // Indexing is harmless only after the contains() check, since operator[] would add a zeroed
    // entry for a missing name.
    EXPECT_EQ(seen[name].in_default, want.in_default) << name;
    EXPECT_EQ(seen[name].outside, want.outside) << name;
    EXPECT_EQ(seen[name].built_in, want.built_in) << name;
  }
}

// Ids join module and operation names, so two modules may use the same operation name without a
// clash. Each id must also be found again by the lookup.
TEST(Catalogue, OperationIdsAreUniqueAndKnown) {
  std::set<std::string> ids;
  for (const auto& module : catalogue::catalogue()) {
    for (const auto& op : module.operations) {
      const auto id = catalogue::operation_id(module.name, op.name);
      EXPECT_TRUE(ids.insert(id).second) << "duplicate " << id;
      EXPECT_TRUE(catalogue::is_known_operation(id)) << id;
    }
  }
  EXPECT_EQ(ids.size(), 168u);
}

// The set comparison ignores repeats, so the size of the list is checked as well: an id expanded
// twice would pass the first and fail the second.
TEST(Catalogue, ShellDefaultSetIsExactlyTheGranted92) {
  const auto ids = catalogue::expand_permission("defaults/shell");
  ASSERT_TRUE(ids.has_value());
  EXPECT_EQ(std::set<std::string>(ids->begin(), ids->end()), kGranted);
  EXPECT_EQ(ids->size(), 92u);
}

// A name is either one operation or "defaults/" with a module; a bare module name such as "window"
// is unknown.
TEST(Catalogue, ExpandsNamesAndRejectsUnknownOnes) {
  struct Case {
    const char* name;
    int count;  // -1: an unknown name
  };
  // "opener:open-url" gives 1 although it is in no default set, and "defaults/opener" gives 0
  // because that set is known but empty. An empty result is thus not the same as an unknown name,
  // which is an error.
  const Case cases[] = {
      {"window:get-title", 1},  {"opener:open-url", 1}, {"defaults/window", 28},
      {"defaults/opener", 0},   {"defaults/app", 8},    {"window:get-titel", -1},
      {"defaults/nothing", -1}, {"window", -1},         {"", -1},
      {":get-title", -1},       {"window:", -1},        {"defaults/", -1},
  };
  for (const auto& c : cases) {
    const auto ids = catalogue::expand_permission(c.name);
    // The negative count has to be handled first: cast to std::size_t further down, -1 would
    // become a huge number.
    if (c.count < 0) {
      ASSERT_FALSE(ids.has_value()) << c.name;
      EXPECT_NE(ids.error().find("unknown permission"), std::string::npos) << ids.error();
    } else {
      ASSERT_TRUE(ids.has_value()) << c.name;
      EXPECT_EQ(ids->size(), static_cast<std::size_t>(c.count)) << c.name;
    }
  }
}

// Looks at the resolved table directly, without an authority, so a surplus grant is noticed even
// if no request in the other tests would use it.
TEST(ResolvedTable, GrantsThe92ToLocalPagesInWindowMainOnly) {
  const auto table = generated::app_permissions();
  std::set<std::string> allowed;
  for (const auto& entry : table.allowed) {
    allowed.emplace(entry.operation);
    // One grant for each operation, checked before front() reads it. A second one could open the
    // operation to other windows or origins.
    ASSERT_EQ(entry.grants.size(), 1u) << entry.operation;
    const auto& grant = entry.grants.front();
    EXPECT_EQ(grant.origin, shell::OriginKind::Local);
    EXPECT_TRUE(grant.remote_urls.empty());
    ASSERT_EQ(grant.windows.size(), 1u);
    EXPECT_EQ(grant.windows.front(), "main");
    EXPECT_TRUE(grant.webviews.empty());
    EXPECT_FALSE(grant.scope.has_value());
  }
  // The number of entries and the set of names together rule out an operation that has two
  // entries.
  EXPECT_EQ(table.allowed.size(), 92u);
  EXPECT_EQ(allowed, kGranted);
  // With nothing denied and no scopes, the allowed entries alone settle what the application's
  // pages may do.
  EXPECT_TRUE(table.denied.empty());
  EXPECT_TRUE(table.scopes.empty());
  EXPECT_TRUE(table.global_scopes.empty());
  EXPECT_FALSE(table.has_app_manifest);
}

}  // namespace
