// Deciding page requests: the application's table, and hand-made tables for the parts of the
// algorithm that it leaves unused (denied grants, remote grants, web-view labels, globs).
#include <gtest/gtest.h>

#include <string>

#include "generated/app_permissions.hpp"
#include "shell/permissions.hpp"
#include "url/url.hpp"

namespace {

using shell::Grant;
using shell::OperationGrants;
using shell::OriginKind;
using shell::PermissionAuthority;
using shell::PermissionTable;

// One request with its expected verdict. The page stays plain text here, so that tables can list
// addresses in one line each, and check() parses it.
struct AuthorityCase {
  const char* operation;
  const char* window;
  const char* page;
  bool allowed;
};

// Puts one case to the authority and compares the whole answer. Without a webview the window's
// label serves for both, as in the tables below. A failed ASSERT returns from this function only,
// so a caller's loop still goes on to its next case.
void check(const PermissionAuthority& authority, const AuthorityCase& c,
           const char* webview = nullptr) {
  // A page that does not parse is a mistake in the table rather than a refusal, so it stops the
  // case here, before *page is read.
  const auto page = url::parse(c.page);
  ASSERT_TRUE(page.has_value()) << c.page;
  const auto decision =
      authority.decide({c.operation, c.window, webview ? webview : c.window, *page});
  const auto what = std::string(c.operation) + " from " + c.page + " in " + c.window;
  // An allowed request must come with the grants that allow it, so a successful answer with an
  // empty list fails too.
  if (c.allowed) {
    ASSERT_TRUE(decision.has_value()) << what;
    EXPECT_FALSE(decision->empty()) << what;
  } else {
    // The refusal is compared as a whole text. The operation goes in unchanged: for the empty
    // operation the text has two spaces after "Command".
    ASSERT_FALSE(decision.has_value()) << what;
    EXPECT_EQ(decision.error(), "Command " + std::string(c.operation) + " not allowed by ACL");
  }
}

// The table here is the generated one, so a change to the application's permission files can turn
// these verdicts.
TEST(Authority, ApplicationTable) {
  const PermissionAuthority authority(generated::app_permissions());
  const char* local = "app://local/index.html";
  const char* dashboard = "https://panel.vornak.es/dashboard/";
  // The first row, get-title in "main" on the local page, is the base: the later refusals of that
  // operation change only its window label or its page, so each shows which of the two caused the
  // refusal.
  const AuthorityCase cases[] = {
      // local pages in "main": the granted reads, the internal toggle, and the tray check
      {"window:get-title", "main", local, true},
      {"window:list-monitors", "main", local, true},
      {"menu:set-as-app-menu", "main", local, true},
      {"window:toggle-maximise-internal", "main", "app://local/", true},
      {"tray:create", "main", local, true},
      {"event:listen", "main", "app://local/sub/page.html?q=1#x", true},
      // ... but nothing that changes a window, ends the application or opens things
      {"window:set-title", "main", local, false},
      {"window:close", "main", local, false},
      {"window:hide", "main", local, false},
      {"window:toggle-maximise", "main", local, false},
      {"app:exit", "main", local, false},
      {"webview:create", "main", local, false},
      {"opener:open-url", "main", local, false},
      {"opener:reveal-item", "main", local, false},
      // unknown operations
      {"window:get-titel", "main", local, false},
      {"window:get-title ", "main", local, false},
      {"", "main", local, false},
      // other window labels: exact match only
      {"window:get-title", "Main", local, false},
      {"window:get-title", "main2", local, false},
      {"window:get-title", "", local, false},
      {"window:get-title", "splash", local, false},
      // remote pages, and addresses that merely look local
      {"window:get-title", "main", dashboard, false},
      {"event:listen", "main", dashboard, false},
      {"opener:open-url", "main", dashboard, false},
      {"window:get-title", "main", "https://local/index.html", false},
      {"window:get-title", "main", "http://local/", false},
      {"window:get-title", "main", "app://local:8080/", false},
      {"window:get-title", "main", "app://user@local/", false},
      {"window:get-title", "main", "app://local.evil.example/", false},
      {"window:get-title", "main", "app://LOCAL/", false},  // opaque hosts keep their case
      {"window:get-title", "main", "about:blank", false},
      {"window:get-title", "main", "data:text/html,x", false},
      {"window:get-title", "main", "blob:app://local/5f0c", false},
  };
  for (const auto& c : cases) check(authority, c);
}

// Builds a table by hand in which one operation is both allowed and denied. The arrays are static
// because constexpr grants can refer only to objects with static storage.
TEST(Authority, DeniedGrantsWinAndRemoteGrantsNeedAMatchingUrl) {
  static constexpr std::string_view kAnyWindow[] = {"*"};
  static constexpr std::string_view kDocs[] = {"doc-?"};
  static constexpr std::string_view kPanel[] = {"https://panel.example/*"};
  // The fields run: origin, remote address patterns, window patterns, web-view patterns, scope.
  static constexpr Grant kLocalAny{OriginKind::Local, {}, kAnyWindow, {}, std::nullopt};
  static constexpr Grant kLocalDocs{OriginKind::Local, {}, kDocs, {}, std::nullopt};
  static constexpr Grant kRemotePanel{OriginKind::Remote, kPanel, kAnyWindow, {}, std::nullopt};
  // Both operations share these two grants, so a difference between their verdicts can come only
  // from the denied map.
  static constexpr Grant kReadGrants[] = {kLocalAny, kRemotePanel};
  static constexpr Grant kTitleDenied[] = {kLocalDocs};
  static constexpr OperationGrants kAllowed[] = {
      {"window:get-title", kReadGrants},
      {"window:get-theme", kReadGrants},
  };
  // Only get-title has a denial, and only for local pages in windows named by kDocs. get-theme in
  // "doc-1" therefore stays allowed.
  static constexpr OperationGrants kDenied[] = {{"window:get-title", kTitleDenied}};
  const PermissionAuthority authority(PermissionTable{kAllowed, kDenied, {}, {}, false});

  const AuthorityCase cases[] = {
      {"window:get-title", "editor", "app://local/", true},
      {"window:get-title", "doc-1", "app://local/", false},            // denied for doc-?
      {"window:get-title", "doc-12", "app://local/", true},            // '?' is one character
      {"window:get-theme", "doc-1", "app://local/", true},             // denial is per operation
      {"window:get-title", "doc-1", "https://panel.example/a", true},  // denial is local only
      {"window:get-title", "x", "https://panel.example/", true},
      {"window:get-title", "x", "https://panel.example.evil/", false},
      {"window:get-title", "x", "https://other.example/", false},
      {"window:get-scale-factor", "x", "app://local/", false},  // not in the allowed map
  };
  for (const auto& c : cases) check(authority, c);

  // The window pattern "*" of both read grants matches "w", so the origin must decide which one
  // comes back: the remote grant alone.
  const auto page = url::parse("https://panel.example/a");
  ASSERT_TRUE(page.has_value());
  const auto grants = authority.decide({"window:get-title", "w", "w", *page});
  ASSERT_TRUE(grants.has_value());
  // The size must hold before front() is called, which is undefined on an empty list.
  ASSERT_EQ(grants->size(), 1u);
  EXPECT_EQ(grants->front()->origin, OriginKind::Remote);
}

// The grant lists no window patterns, only one for web views, so the web view's label alone has to
// carry it.
TEST(Authority, WebviewLabelPatternsAlsoGrant) {
  static constexpr std::string_view kViews[] = {"side-*"};
  static constexpr Grant kByView{OriginKind::Local, {}, {}, kViews, std::nullopt};
  static constexpr Grant kGrants[] = {kByView};
  static constexpr OperationGrants kAllowed[] = {{"webview:get-size", kGrants}};
  const PermissionAuthority authority(PermissionTable{kAllowed, {}, {}, {}, false});
  const auto page = url::parse("app://local/");
  ASSERT_TRUE(page.has_value());
  EXPECT_TRUE(authority.decide({"webview:get-size", "main", "side-panel", *page}).has_value());
  // The same two labels swapped: a window called "side-panel" gains nothing from a web-view
  // pattern.
  EXPECT_FALSE(authority.decide({"webview:get-size", "side-panel", "main", *page}).has_value());
}

// A default-constructed authority has no table, and it must refuse with the ordinary text.
TEST(Authority, EmptyAuthorityRefusesEverything) {
  const PermissionAuthority authority;
  check(authority, {"window:get-title", "main", "app://local/", false});
}

TEST(GlobMatch, Patterns) {
  struct G {
    const char* pattern;
    const char* text;
    bool match;
  };
  // The pattern must cover the whole text, so "m*n" takes "main" but not "mains". A star may stand
  // for nothing, as in "mn". In "axxbyyc" the two stars take "xx" and "yy". The last row has no
  // "b" to find, and a matcher that tried each way of sharing the letters among the stars would
  // take far too long over it.
  const G cases[] = {
      {"main", "main", true},
      {"main", "main2", false},
      {"main", "mai", false},
      {"main", "", false},
      {"", "", true},
      {"", "a", false},
      {"*", "", true},
      {"*", "anything", true},
      {"m*", "main", true},
      {"*n", "main", true},
      {"m*n", "mn", true},
      {"m*n", "main", true},
      {"m*n", "mains", false},
      {"?", "", false},
      {"?", "a", true},
      {"a*b*c", "axxbyyc", true},
      {"a*b*c", "axxbyy", false},
      {"**a", "a", true},
      {"*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shell::glob_match(c.pattern, c.text), c.match) << c.pattern << " vs " << c.text;
  }
}

}  // namespace
