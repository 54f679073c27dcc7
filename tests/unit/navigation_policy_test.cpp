// The navigation policy over real parsed URLs.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "main_window.hpp"
#include "navigation_policy.hpp"
#include "url/url.hpp"

namespace {

struct PolicyCase {
  const char* address;
  bool allowed;
};

class PolicyTable : public testing::TestWithParam<PolicyCase> {};

TEST_P(PolicyTable, DecidesFromSchemeAndHost) {
  const auto& c = GetParam();
  auto parsed = url::parse(c.address);
  ASSERT_TRUE(parsed.has_value()) << c.address << " should parse";
  EXPECT_EQ(vornak::is_allowed_navigation(*parsed), c.allowed)
      << c.address << " (host " << std::string(parsed->host().value_or("<none>")) << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, PolicyTable,
    testing::Values(
        // every entry, exactly
        PolicyCase{"https://vornak.es/dashboard/", true}, PolicyCase{"https://vornak.app/", true},
        PolicyCase{"https://stripe.com/", true}, PolicyCase{"https://stripe.network/", true},
        PolicyCase{"https://accounts.google.com/o/oauth2/v2/auth", true},
        PolicyCase{"https://appleid.apple.com/auth/authorize", true},
        PolicyCase{"https://sis.redsys.es/sis/realizarPago", true},
        PolicyCase{"https://sis-t.redsys.es:25443/sis/realizarPago", true},
        // subdomains, one label deep and several
        PolicyCase{"https://app.vornak.es/", true}, PolicyCase{"https://a.b.c.vornak.app/x", true},
        PolicyCase{"https://js.stripe.com/v3/", true},
        PolicyCase{"https://m.stripe.network/inner.html", true},
        PolicyCase{"https://x.accounts.google.com/", true},
        PolicyCase{"https://deep.er.sis-t.redsys.es/", true},
        // the parties' main domains and their other hosts
        PolicyCase{"https://google.com/", false}, PolicyCase{"https://www.google.com/", false},
        PolicyCase{"https://mail.google.com/", false}, PolicyCase{"https://apple.com/", false},
        PolicyCase{"https://idmsa.apple.com/", false}, PolicyCase{"https://redsys.es/", false},
        PolicyCase{"https://canales.redsys.es/", false},
        // the entry's text at the end without a dot before it, or inside another name
        PolicyCase{"https://evilvornak.es/", false}, PolicyCase{"https://notstripe.com/", false},
        PolicyCase{"https://xsis.redsys.es/", false},
        PolicyCase{"https://sis-tsis.redsys.es/", false},
        PolicyCase{"https://vornak.es.evil.example/", false},
        PolicyCase{"https://vornak.esx/", false},
        // the fully qualified form with its trailing dot
        PolicyCase{"https://vornak.es./dashboard/", false},
        PolicyCase{"https://accounts.google.com./", false},
        // ports, user information, query and fragment change nothing
        PolicyCase{"https://vornak.es:8443/dashboard/?q=1#top", true},
        PolicyCase{"https://user:secret@vornak.es/", true},
        PolicyCase{"https://vornak.es@evil.example/", false},
        PolicyCase{"https://evil.example:443@vornak.es/", true},
        // addresses
        PolicyCase{"https://127.0.0.1/", false}, PolicyCase{"https://[::1]/", false},
        PolicyCase{"https://0x7f.1/", false}, PolicyCase{"https://STRIPE.COM./", false},
        // internationalised names compare in their punycode form
        PolicyCase{"https://vörnak.es/", false}, PolicyCase{"https://bücher.vornak.es/", true},
        PolicyCase{"https://xn--bcher-kva.vornak.es/", true},
        // percent-encoded host text is decoded by the parser before the comparison
        PolicyCase{"https://vornak%2Ees/", true}));

INSTANTIATE_TEST_SUITE_P(
    Schemes, PolicyTable,
    testing::Values(
        // always allowed, whatever follows the colon
        PolicyCase{"data:text/html,<p>hi</p>", true}, PolicyCase{"javascript:alert(1)", true},
        // blob: judged by its origin: https on an allowed host only
        PolicyCase{"blob:https://vornak.es/0b1c2d3e", true},
        PolicyCase{"blob:https://app.vornak.es:8443/0b1c", true},
        PolicyCase{"blob:https://evil.example/1234", false},
        PolicyCase{"blob:https://evilvornak.es/1234", false},
        PolicyCase{"blob:http://vornak.es/1234", false}, PolicyCase{"blob:null/1234", false},
        PolicyCase{"blob:data:text/html,x", false}, PolicyCase{"blob:", false},
        // about: would empty the window
        PolicyCase{"about:blank", false}, PolicyCase{"about:srcdoc", false},
        // everything else is refused, on allowed hosts too
        PolicyCase{"http://vornak.es/dashboard/", false}, PolicyCase{"http://stripe.com/", false},
        PolicyCase{"wss://vornak.es/socket", false}, PolicyCase{"ftp://vornak.es/", false},
        PolicyCase{"mailto:soporte@vornak.es", false}, PolicyCase{"tel:+34900000000", false},
        PolicyCase{"file:///etc/passwd", false}, PolicyCase{"app://local/index.html", false},
        PolicyCase{"vornak://open", false}, PolicyCase{"ms-msdt:/id", false},
        PolicyCase{"search-ms:query=x", false}, PolicyCase{"smb://server/share", false},
        PolicyCase{"C:\\Windows\\System32\\calc.exe", false}));

TEST(Policy, AllowedHostsInTheirOrder) {
  const std::array<std::string_view, 8> expected = {
      "vornak.es",           "vornak.app",        "stripe.com",    "stripe.network",
      "accounts.google.com", "appleid.apple.com", "sis.redsys.es", "sis-t.redsys.es"};
  EXPECT_EQ(vornak::ALLOWED_HOSTS, expected);
}

TEST(Policy, StartUrlIsTheDashboardOnTheFirstHostAndIsAllowed) {
  const url::Url start = vornak::parse_start_url(vornak::START_URL);
  EXPECT_EQ(start.scheme(), "https");
  EXPECT_EQ(start.host(), vornak::ALLOWED_HOSTS[0]);
  EXPECT_EQ(start.path(), "/dashboard/");
  EXPECT_EQ(start.port(), std::nullopt);
  EXPECT_EQ(start.username(), "");
  EXPECT_EQ(start.password(), "");
  EXPECT_EQ(start.query(), std::nullopt);
  EXPECT_EQ(start.fragment(), std::nullopt);
  EXPECT_TRUE(vornak::is_allowed_navigation(start));
  // An allowed address never reaches the opener.
  EXPECT_TRUE(vornak::guard_navigation(start));
}

// Host text that no parser lowered: the predicate compares ASCII letters without regard to case.
TEST(Policy, HostsInAnyCase) {
  const std::pair<const char*, bool> cases[] = {
      {"VORNAK.ES", true},       {"App.Vornak.ES", true},  {"JS.STRIPE.COM", true},
      {"Sis-T.Redsys.Es", true}, {"EVILVORNAK.ES", false}, {"VORNAK.ES.EVIL.EXAMPLE", false},
  };
  for (const auto& [host, allowed] : cases) {
    EXPECT_EQ(vornak::is_allowed_host(host), allowed) << host;
  }
}

// The service's hosts and its partners', over https only.
TEST(Policy, OriginsAreTheServiceAPartnerOrUntrusted) {
  const std::pair<const char*, shell::OriginTrust> cases[] = {
      {"https://vornak.es/", shell::OriginTrust::Service},
      {"https://app.vornak.app:8443/", shell::OriginTrust::Service},
      {"https://js.stripe.com/", shell::OriginTrust::Partner},
      {"https://m.stripe.network/", shell::OriginTrust::Partner},
      {"https://accounts.google.com/", shell::OriginTrust::Partner},
      {"https://sis-t.redsys.es:25443/", shell::OriginTrust::Partner},
      {"http://vornak.es/", shell::OriginTrust::Untrusted},
      {"http://js.stripe.com/", shell::OriginTrust::Untrusted},
      {"https://evilvornak.es/", shell::OriginTrust::Untrusted},
      {"https://www.google.com/", shell::OriginTrust::Untrusted},
      {"wss://vornak.es/", shell::OriginTrust::Untrusted},
  };
  for (const auto& [address, trust] : cases) {
    auto parsed = url::parse(address);
    ASSERT_TRUE(parsed.has_value()) << address;
    EXPECT_EQ(vornak::classify_origin(*parsed), trust) << address;
  }
  EXPECT_EQ(vornak::SERVICE_HOSTS.size() + vornak::PARTNER_HOSTS.size(),
            vornak::ALLOWED_HOSTS.size());
}

// What the build refuses as an entry of ALLOWED_HOSTS.
TEST(Policy, MalformedHostEntries) {
  const std::pair<std::string_view, bool> cases[] = {
      {"vornak.es", true},   {"sis-t.redsys.es", true}, {"a1.b2", true},
      {"", false},  // would let every host that ends in a dot through
      {".", false},          {"vornak.es.", false},     {".vornak.es", false},
      {"vornak..es", false}, {"Vornak.es", false},      {"vornak.es:443", false},
      {"vornak es", false},  {"*.vornak.es", false},
  };
  for (const auto& [entry, well_formed] : cases) {
    EXPECT_EQ(vornak::is_well_formed_host_entry(entry), well_formed) << '"' << entry << '"';
  }
}

}  // namespace
