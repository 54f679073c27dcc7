// Conformance with the web-platform-tests URL data: every parse case of urltestdata.json and
// every domain-to-ASCII case of toascii.json (run as the host of an https URL, as the web
// platform tests do).
#include <gtest/gtest.h>
#include <unicode/uversion.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "url/url.hpp"

namespace {

using nlohmann::json;

json load(const std::string& name) {
  const std::string path = std::string(URL_WPT_DIR) + "/" + name;
  std::ifstream in(path);
  if (!in) throw std::runtime_error("conformance data not found: " + path);
  return json::parse(in);
}

std::string show(const json& c) {
  return c.dump(-1, ' ', true);
}

// Cases whose expected result comes from a newer Unicode version's UTS #46 tables than ICU 72
// (Unicode 15.0) carries. They are checked to fail on ICU before 76 (Unicode 16.0), so the list
// cannot go stale silently, and must pass on ICU 76 and later.
const std::map<std::string, std::string>& known_differences() {
  static const std::map<std::string, std::string> cases = {
      {"look\u180Eout.net",
       "U+180E MONGOLIAN VOWEL SEPARATOR: newer UTS #46 tables ignore it; Unicode 15.0 "
       "disallows it"},
      {"look\u206Bout.net",
       "U+206B ACTIVATE SYMMETRIC SWAPPING: newer UTS #46 tables ignore it; Unicode 15.0 "
       "disallows it"},
      {"\u04C0.com",
       "U+04C0 CYRILLIC LETTER PALOCHKA: newer tables map it to U+04CF; Unicode 15.0 "
       "disallows it"},
      {"\U0002F868.com",
       "U+2F868 CJK COMPATIBILITY IDEOGRAPH: newer tables map it to U+36FC; Unicode 15.0 "
       "disallows it"},
      {"\u2183.com",
       "U+2183 ROMAN NUMERAL REVERSED ONE HUNDRED: newer tables map it to U+2184; Unicode "
       "15.0 disallows it"},
      {"\u1E9E.com",
       "U+1E9E LATIN CAPITAL LETTER SHARP S: newer tables map it to U+00DF (xn--zca); "
       "Unicode 15.0 maps it to \"ss\""},
      {"\u1E9E.foo.com", "U+1E9E LATIN CAPITAL LETTER SHARP S, as above"},
  };
  static const std::map<std::string, std::string> none;
  return U_ICU_VERSION_MAJOR_NUM < 76 ? cases : none;
}

// Compares one getter; returns whether it matched.
bool expect_getter(const json& c, const char* name, std::string_view actual) {
  if (!c.contains(name) || c[name].is_null()) return true;
  const auto expected = c[name].get<std::string>();
  if (actual == expected) return true;
  ADD_FAILURE() << name << ": got \"" << actual << "\", want \"" << expected << "\" for "
                << show(c);
  return false;
}

TEST(Conformance, UrlTestData) {
  const json cases = load("urltestdata.json");
  int total = 0;
  int passed = 0;
  for (const auto& c : cases) {
    if (!c.is_object()) continue;  // section comments
    ++total;
    const auto input = c["input"].get<std::string>();
    url::Result result = url::parse(input);
    if (!c["base"].is_null()) {
      const auto base = url::parse(c["base"].get<std::string>());
      ASSERT_TRUE(base.has_value()) << "base does not parse: " << show(c);
      result = url::parse(input, *base);
    }
    if (c.value("failure", false)) {
      if (result) {
        ADD_FAILURE() << "parsed as " << result->href() << " but must fail: " << show(c);
      } else {
        ++passed;
      }
      continue;
    }
    if (!result) {
      ADD_FAILURE() << "failed (" << result.error().description() << "): " << show(c);
      continue;
    }
    const url::Url& u = *result;
    bool ok = true;
    ok &= expect_getter(c, "href", u.href());
    ok &= expect_getter(c, "protocol", u.protocol());
    ok &= expect_getter(c, "username", u.username());
    ok &= expect_getter(c, "password", u.password());
    ok &= expect_getter(c, "host", u.host_with_port());
    ok &= expect_getter(c, "hostname", u.hostname());
    ok &= expect_getter(c, "port", u.port_string());
    ok &= expect_getter(c, "pathname", u.pathname());
    ok &= expect_getter(c, "search", u.search());
    ok &= expect_getter(c, "hash", u.hash());
    ok &= expect_getter(c, "origin", u.origin());
    // The serialization parses back to itself.
    const auto again = url::parse(u.href());
    if (!again || again->href() != u.href()) {
      ADD_FAILURE() << "href does not parse back to itself: " << u.href();
      ok = false;
    }
    passed += ok ? 1 : 0;
  }
  std::cout << "urltestdata.json: " << passed << "/" << total << " cases passed\n";
  EXPECT_GT(total, 800);
}

TEST(Conformance, ToAscii) {
  const json cases = load("toascii.json");
  int total = 0;
  int passed = 0;
  int known = 0;
  for (const auto& c : cases) {
    if (!c.is_object()) continue;
    ++total;
    const auto input = c["input"].get<std::string>();
    const auto result = url::parse("https://" + input + "/x");
    bool ok = false;
    if (c["output"].is_null()) {
      ok = !result.has_value();
    } else {
      ok = result.has_value() && result->host() == c["output"].get<std::string>() &&
           result->pathname() == "/x";
    }
    const auto difference = known_differences().find(input);
    if (difference != known_differences().end()) {
      ++known;
      EXPECT_FALSE(ok) << "known difference now passes; remove it from the list: " << show(c);
      std::cout << "known difference (ICU " << U_ICU_VERSION << "): " << show(c) << ": "
                << difference->second << "\n";
      continue;
    }
    if (ok) {
      ++passed;
    } else {
      ADD_FAILURE() << "got "
                    << (result ? std::string(result->host().value_or("(no host)"))
                               : std::string(result.error().description()))
                    << " for " << show(c);
    }
  }
  std::cout << "toascii.json: " << passed << "/" << total << " cases passed, " << known
            << " known differences\n";
  EXPECT_EQ(known, static_cast<int>(known_differences().size()));
  EXPECT_GT(total, 80);
}

}  // namespace
