// The shell core's pure parts: services by name, the navigation decision and the opener's
// scheme filter.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bridge/dispatcher.hpp"
#include "core/fullscreen_notice.hpp"
#include "core/handover_text.hpp"
#include "core/host_strip.hpp"
#include "core/icon_size.hpp"
#include "core/navigation.hpp"
#include "core/opener_commands.hpp"
#include "core/window_size.hpp"
#include "shell/builder.hpp"
#include "shell/local_origin.hpp"
#include "shell/opener.hpp"
#include "shell/permissions.hpp"
#include "shell/window.hpp"

namespace {

// Exercises the shell rules that can be checked without opening a window: service registration,
// navigation and opener decisions, the texts that name a page's host, local addresses, page
// commands under permissions, file URIs, and icon and window sizes. Many tests walk a table of
// inputs and print the input that failed. Where a hook could give the same answer as the rule
// under test, the test also records the hook's calls to tell the two apart. NamedService carries a
// generation number so that two services under one name can be told apart.
class NamedService final : public shell::Service {
 public:
  NamedService(std::string name, int generation_number)
      : name_(std::move(name)), generation(generation_number) {}
  // The view points into name_, so it is valid only while the service lives.
  [[nodiscard]] std::string_view name() const override { return name_; }
  shell::Result<void> initialize(shell::App&) override { return {}; }

 private:
  std::string name_;

 public:
  int generation;
};

TEST(Builder, AServiceUnderANameAlreadyRegisteredReplacesTheEarlierOne) {
  shell::Builder builder;
  builder.service(std::make_unique<NamedService>("opener", 1))
      .service(std::make_unique<NamedService>("other", 1))
      .service(std::make_unique<NamedService>("opener", 2));
  EXPECT_EQ(builder.service_count(), 2u);
  // The cast yields null for a missing service as well as for one of another type, which is why
  // the pointer is asserted before generation is read.
  const auto* opener = dynamic_cast<const NamedService*>(builder.find_service("opener"));
  ASSERT_NE(opener, nullptr);
  EXPECT_EQ(opener->generation, 2);
  EXPECT_EQ(builder.find_service("missing"), nullptr);
}

TEST(Builder, TheOpenerServiceIsRegisteredUnderItsName) {
  shell::Builder builder;
  // Both variants register under the same name whatever their argument, so the second replaces the
  // first and the count stays at 1.
  builder.service(shell::opener::service(true)).service(shell::opener::service(false));
  EXPECT_EQ(builder.service_count(), 1u);
  EXPECT_NE(builder.find_service("opener"), nullptr);
}

TEST(NavigationDecision, ATargetThatDoesNotParseIsCancelledWithoutTheHook) {
  std::vector<std::string> seen;
  // The hook refuses everything, so a false result alone would not show who refused. The empty
  // list does: the unparsable targets never reached the hook.
  shell::NavigationHook hook = [&](const url::Url& target) {
    seen.push_back(target.href());
    return false;
  };
  EXPECT_FALSE(shell::core::allow_top_level_navigation(hook, ""));
  EXPECT_FALSE(shell::core::allow_top_level_navigation(hook, "no scheme here"));
  EXPECT_FALSE(shell::core::allow_top_level_navigation(hook, "https://bad host/"));
  EXPECT_TRUE(seen.empty());

  EXPECT_FALSE(shell::core::allow_top_level_navigation(hook, "HTTPS://Example.COM/a b"));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], "https://example.com/a%20b");  // the hook gets the parsed URL
}

// A data: document has no origin of its own to show or judge: the top document never becomes
// one, and the hook (which would hand a refused address to another program) never sees it.
TEST(NavigationDecision, ADataTargetIsCancelledWithoutTheHook) {
  int calls = 0;
  // This hook agrees to everything, so a false result can only come from the rule itself, and the
  // count confirms that the hook was not asked.
  shell::NavigationHook hook = [&](const url::Url& /*target*/) {
    ++calls;
    return true;
  };
  EXPECT_FALSE(shell::core::allow_top_level_navigation(hook, "data:text/html,<h1>x</h1>"));
  // The scheme is recognised in capitals and, in the next line, after a leading space, since URL
  // parsing lowers the case and strips the space.
  EXPECT_FALSE(shell::core::allow_top_level_navigation(hook, "DATA:,x"));
  EXPECT_FALSE(shell::core::allow_top_level_navigation(hook, " data:text/plain;base64,eA=="));
  EXPECT_EQ(calls, 0);
  // Only the scheme counts. "data:x" inside a path and a blob: address both go on to the hook,
  // which makes the two calls counted below.
  EXPECT_TRUE(shell::core::allow_top_level_navigation(hook, "https://vornak.es/data:x"));
  EXPECT_TRUE(shell::core::allow_top_level_navigation(hook, "blob:https://vornak.es/1"));
  EXPECT_EQ(calls, 2);
}

// The port, user name and password are left out and the host is in lower case. A longer host that
// merely begins with a known name is shown in full. Without a host the text falls back to "Esta
// página", even when the body of a data: address contains something that looks like one.
TEST(FullscreenNotice, NamesTheTopDocumentsHostAndHowToLeave) {
  const std::pair<std::string, std::string> rows[] = {
      {"https://vornak.es/dashboard/", "vornak.es"},
      {"https://JS.Stripe.com:8443/pago?x=1#y", "js.stripe.com"},
      {"https://user:pw@accounts.google.com/", "accounts.google.com"},
      {"https://vornak.es.refused.example/", "vornak.es.refused.example"},
      {"https://[::1]/", "[::1]"},
      {"about:blank", "Esta página"},
      {"data:text/html,vornak.es", "Esta página"},
      {"", "Esta página"},
  };
  for (const auto& [top, who] : rows) {
    EXPECT_EQ(shell::core::fullscreen_notice(top),
              who + " ocupa toda la pantalla. Pulsa Esc para salir de la pantalla completa")
        << top;
  }
}

TEST(HostStrip, NamesEveryTopDocumentButTheServices) {
  // The service on vornak.es, a partner on stripe.com, nobody else.
  const shell::OriginClassifier classify = [](const url::Url& origin) {
    const std::string_view host = origin.hostname();
    if (origin.scheme() != "https") return shell::OriginTrust::Untrusted;
    // The leading dot in the suffix matters: without it a host such as notvornak.es would count as
    // the service.
    if (host == "vornak.es" || host.ends_with(".vornak.es")) return shell::OriginTrust::Service;
    if (host == "stripe.com" || host.ends_with(".stripe.com")) return shell::OriginTrust::Partner;
    return shell::OriginTrust::Untrusted;
  };
  // nullopt means no strip, which here only the service gets; a partner is named like a stranger.
  // A blob: address is judged by the origin inside it. Where there is no host the scheme stands
  // in, as in "about:", and an empty address gives "?".
  const std::pair<std::string, std::optional<std::string>> rows[] = {
      {"https://vornak.es/dashboard/", std::nullopt},
      {"https://app.vornak.es:8443/x", std::nullopt},
      {"blob:https://vornak.es/3b1c", std::nullopt},
      {"https://js.stripe.com/pago", "js.stripe.com"},
      {"https://user:pw@checkout.stripe.com/", "checkout.stripe.com"},
      {"http://vornak.es/", "vornak.es"},
      {"https://vornak.es.refused.example/", "vornak.es.refused.example"},
      {"blob:https://js.stripe.com/3b1c", "js.stripe.com"},
      {"about:blank", "about:"},
      {"data:text/html,x", "data:"},
      {"", "?"},
  };
  for (const auto& [top, strip] : rows) {
    EXPECT_EQ(shell::core::host_strip(classify, top), strip) << top;
  }
  // With no classifier there is no strip at all, even for a host that the one above would call
  // Untrusted.
  EXPECT_EQ(shell::core::host_strip({}, "https://refused.example/"), std::nullopt);
}

TEST(NavigationDecision, WithoutAHookEverythingGoesAhead) {
  // An empty hook leaves nobody to ask, so the answer is yes even for a file: address.
  EXPECT_TRUE(shell::core::allow_top_level_navigation({}, "file:///etc/passwd"));
}

TEST(Opener, HandsOverOnlyWebMailAndPhoneAddresses) {
  const std::set<std::string> handed = {"http://example.com/", "https://example.com/",
                                        "mailto:a@example.com", "tel:+34900000000"};
  const std::vector<std::string> all = {
      "http://example.com/", "https://example.com/",  "mailto:a@example.com", "tel:+34900000000",
      "file:///etc/passwd",  "smb://server/share",    "ms-msdt:/id",          "search-ms:query=x",
      "vornak://open",       "C:\\Windows\\calc.exe", "javascript:alert(1)",  "data:text/plain,x",
      "ftp://example.com/",  "app://local/index.html"};
  for (const auto& text : all) {
    // Every entry has to parse, or the test would say nothing about the scheme filter. The Windows
    // path does too: its drive letter reads as a scheme, "c:".
    auto parsed = url::parse(text);
    ASSERT_TRUE(parsed) << text;
    EXPECT_EQ(shell::opener::hands_over(*parsed), handed.contains(text)) << text;
    // open_url is tried only on refused addresses; an accepted one would start a program on the
    // desktop running the test.
    if (!handed.contains(text)) {
      EXPECT_FALSE(shell::opener::open_url(*parsed)) << text;
    }
  }
}

// The leading slash is optional, so "index.html" and "/index.html" give one address, and so do ""
// and "/". Query and fragment are kept. Parsing the result again ties local_address to
// is_local_origin: what one builds, the other has to recognise.
TEST(LocalOrigin, AssetPathsBecomeAddressesTheAuthorityTakesAsLocal) {
  const std::pair<const char*, const char*> cases[] = {
      {"/index.html", "app://local/index.html"},
      {"index.html", "app://local/index.html"},
      {"", "app://local/"},
      {"/", "app://local/"},
      {"/sub/page.htm?q=1#x", "app://local/sub/page.htm?q=1#x"},
  };
  for (const auto& [path, address] : cases) {
    EXPECT_EQ(shell::local_address(path), address) << path;
    EXPECT_EQ(shell::content_address(shell::LocalPath{path}), address) << path;
    const auto parsed = url::parse(shell::local_address(path));
    ASSERT_TRUE(parsed) << path;
    EXPECT_TRUE(shell::is_local_origin(*parsed)) << path;
  }
}

// The opener's page commands behind a dispatcher, as a backend holds them. Only requests that
// fail before anything is handed to the desktop are sent, so no program starts.
TEST(OpenerPageCommands, RunBehindTheDispatcherOnlyWhereTheTableGrantsThem) {
  // Static, because a constexpr object can refer to another one only if that has static storage.
  static constexpr std::string_view kAnyWindow[] = {"*"};
  static constexpr shell::Grant kLocal[] = {
      {shell::OriginKind::Local, {}, kAnyWindow, {}, std::nullopt}};
  static constexpr shell::OperationGrants kAllowed[] = {
      {"opener:open-url", kLocal}, {"opener:open-path", kLocal}, {"opener:reveal-item", kLocal}};
  const shell::PermissionAuthority granting(shell::PermissionTable{kAllowed, {}, {}, {}, false});
  // An empty table grants nothing. Both dispatchers get the same handlers below, so the
  // permissions are the only difference between them.
  const shell::PermissionAuthority refusing(shell::PermissionTable{});
  shell::bridge::Dispatcher granted(granting), refused(refusing);
  for (const auto& command : shell::core::opener_page_commands()) {
    granted.add("opener", command.operation, command.handler);
    refused.add("opener", command.operation, command.handler);
  }

  struct Case {
    const char* operation;
    nlohmann::json args;
    // The handler's own complaint, which shows that the request got past the permission check. A
    // new case has to fail inside the handler as well, or the test would open something.
    std::string granted_error;
  };
  const Case cases[] = {
      {"opener:open-url",
       {{"url", "file:///etc/passwd"}},
       "the opener hands only http, https, mailto and tel addresses to the system"},
      {"opener:open-url",
       {{"url", "ms-msdt:/id"}},
       "the opener hands only http, https, mailto and tel addresses to the system"},
      {"opener:open-url",
       {{"url", "no address"}},
       "opener:open-url: argument \"url\" is not a URL"},
      {"opener:open-url", nlohmann::json::object(), "opener:open-url: missing argument \"url\""},
      {"opener:open-path",
       {{"path", "notas/informe.pdf"}},
       "opener:open-path: argument \"path\" is not absolute"},
      {"opener:open-path", {{"path", 7}}, "opener:open-path: argument \"path\" has the wrong type"},
      {"opener:reveal-item",
       {{"path", "../informe.pdf"}},
       "opener:reveal-item: argument \"path\" is not absolute"},
  };
  for (const auto& c : cases) {
    const shell::bridge::Message message{c.operation, c.args, {"app://local/index.html", true}};
    const auto reply = granted.dispatch(message, "main", "main");
    ASSERT_FALSE(reply.has_value()) << c.operation;
    // Both dispatchers fail every request, so only the text tells them apart: an error from the
    // handler here, the permission refusal below.
    EXPECT_EQ(reply.error(), c.granted_error) << c.operation;
    const auto refusal = refused.dispatch(message, "main", "main");
    ASSERT_FALSE(refusal.has_value()) << c.operation;
    EXPECT_EQ(refusal.error(), std::string("Command ") + c.operation + " not allowed by ACL");
  }
}

// Characters with a meaning in a URI are escaped: "#" becomes %23, "?" becomes %3F. The percent
// sign is escaped too, so a file really named "%41" becomes %2541 and does not decode to "A".
// Bytes beyond ASCII are escaped one by one, so the two bytes of ñ give %C3%B1. A drive path gains
// the slash that puts the drive in the path and not in the host.
TEST(FileUri, KeepsEveryByteOfTheNameInThePath) {
  const std::pair<const char*, const char*> cases[] = {
      {"/home/ana/Descargas/factura.pdf", "file:///home/ana/Descargas/factura.pdf"},
      {"/home/ana/a b#c?d%41.pdf", "file:///home/ana/a%20b%23c%3Fd%2541.pdf"},
      {"/home/ana/ni\xc3\xb1o", "file:///home/ana/ni%C3%B1o"},
      {"C:/Users/ana/x.pdf", "file:///C:/Users/ana/x.pdf"},
      {"/", "file:///"},
  };
  for (const auto& [path, uri] : cases) EXPECT_EQ(shell::core::file_uri(path), uri) << path;
}

// Any positive size is kept, even 1; zero and negative values give 32.
TEST(IconSize, TheSystemsSizeOr32) {
  const std::pair<int, int> cases[] = {
      {48, 48},
      {1, 1},
      {32, 32},
      {256, 256},
      {0, 32},
      {-1, 32},
      {std::numeric_limits<int>::min(), 32},
  };
  for (const auto& [reported, size] : cases) {
    EXPECT_EQ(shell::core::icon_size_or_fallback(reported), size) << reported;
  }
}

// A width or height of 0 is refused, but a minimum of 0 is allowed. The NaN rows matter because
// every ordered comparison with NaN is false, so a check written only as "refuse if <= 0" would
// let it through.
TEST(WindowSizes, OnlyFinitePositiveSizesAndFiniteNonNegativeMinimumsPass) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double inf = std::numeric_limits<double>::infinity();
  using Min = std::optional<std::pair<double, double>>;
  struct Case {
    double width, height;
    Min min_size;
    bool passes;
  };
  const Case cases[] = {
      {1280, 800, std::nullopt, true},     {0.5, 1, Min{{0, 0}}, true},
      {1280, 800, Min{{400, 300}}, true},  {0, 800, std::nullopt, false},
      {1280, -1, std::nullopt, false},     {nan, 800, std::nullopt, false},
      {1280, nan, std::nullopt, false},    {inf, 800, std::nullopt, false},
      {1280, 800, Min{{-1, 300}}, false},  {1280, 800, Min{{nan, 300}}, false},
      {1280, 800, Min{{400, nan}}, false}, {1280, 800, Min{{400, inf}}, false},
  };
  for (const auto& c : cases) {
    const auto checked = shell::core::check_window_sizes(c.width, c.height, c.min_size);
    EXPECT_EQ(checked.has_value(), c.passes)
        << c.width << "x" << c.height << " min "
        << (c.min_size
                ? std::to_string(c.min_size->first) + "x" + std::to_string(c.min_size->second)
                : "none");
  }
}

TEST(WindowSizes, BecomeWholePixelsTheToolkitCanHold) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr int max = std::numeric_limits<int>::max();
  // Halves round up here, 799.5 to 800, and a positive size can still end as 0, as 0.4 does.
  // Negative values and NaN give 0, and values too large for an int stop at its maximum;
  // converting them directly would be undefined behaviour in C++.
  const std::pair<double, int> cases[] = {
      {1280, 1280}, {799.5, 800}, {799.49, 799}, {0.4, 0},     {0, 0},
      {-3, 0},      {nan, 0},     {1e12, max},   {1e300, max}, {2147483647.0, max},
  };
  for (const auto& [logical, pixels] : cases) {
    EXPECT_EQ(shell::core::whole_pixels(logical), pixels) << logical;
  }
}

}  // namespace
