// Conformance with the web-platform-tests URL data: every parse case of urltestdata.json and
// every domain-to-ASCII case of toascii.json (run as the host of an https URL, as the web
// platform tests do).
#include <gtest/gtest.h>
#include <unicode/uidna.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>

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

// ToUnicode of `name` with the URL Standard's options: the decoded name and ICU's error bits.
std::pair<std::string, std::uint32_t> to_unicode(const std::string& name) {
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<UIDNA, void (*)(UIDNA*)> idna(
      uidna_openUTS46(UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_UNICODE,
                      &status),
      uidna_close);
  std::string decoded(name.size() * 4 + 16, '\0');
  UIDNAInfo info = UIDNA_INFO_INITIALIZER;
  const int32_t length =
      uidna_nameToUnicodeUTF8(idna.get(), name.data(), static_cast<int32_t>(name.size()),
                              decoded.data(), static_cast<int32_t>(decoded.size()), &info, &status);
  if (U_FAILURE(status)) return {"", ~0U};
  decoded.resize(static_cast<std::size_t>(length));
  return {decoded, info.errors};
}

// toascii.json: the expected output's Punycode decodes to a joiner (U+200C, U+200D) that the
// input lacks. The data lost it (the published case spells it as a literal character), and no
// processing can add one.
bool input_lost_a_joiner(const json& c) {
  const auto input = c["input"].get<std::string>();
  const auto decoded = to_unicode(c["output"].get<std::string>()).first;
  for (const std::string_view joiner : {"\u200C", "\u200D"}) {
    if (decoded.find(joiner) != std::string::npos && input.find(joiner) == std::string::npos) {
      return true;
    }
  }
  return false;
}

// urltestdata.json: the case expects a host with an "xn--" label that is not valid Punycode of
// a valid label. That file predates the rule that toascii.json follows (such a label fails
// even in an all-ASCII host, as "xn--a" and "xn--ls8h=" there), which is the one applied here.
bool expects_an_invalid_ace_label(const json& c) {
  if (!c.contains("hostname")) return false;
  constexpr std::uint32_t kInvalidAce = UIDNA_ERROR_PUNYCODE | UIDNA_ERROR_INVALID_ACE_LABEL;
  return (to_unicode(c["hostname"].get<std::string>()).second & kInvalidAce) != 0;
}

// Cases of the data that the current rules cannot pass, each with its reason. Every entry must
// still be in its file, still fail and still have its reason hold, so the list cannot go stale.
struct KnownDifference {
  std::string_view file;
  std::string_view input;
  std::string_view reason;
  bool (*still_holds)(const json& c);
};

constexpr std::string_view kOlderAceRule =
    "older revision: accepts an \"xn--\" label that is not valid Punycode";

constexpr KnownDifference kKnownDifferences[] = {
    {"toascii.json", "\u0DC1\u0DCA\u0DBB\u0DD3",
     "the input lacks the U+200D ZERO WIDTH JOINER that the expected xn--10cl1a0b660p encodes",
     input_lost_a_joiner},
    {"toascii.json", "\u0646\u0627\u0645\u0647\u0627\u06CC",
     "the input lacks the U+200C ZERO WIDTH NON-JOINER that the expected xn--mgba3gch31f060k "
     "encodes",
     input_lost_a_joiner},
    {"urltestdata.json", "http://a.b.c.xn--pokxncvks", kOlderAceRule, expects_an_invalid_ace_label},
    {"urltestdata.json", "http://a.b.c.XN--pokxncvks", kOlderAceRule, expects_an_invalid_ace_label},
    {"urltestdata.json", "http://a.b.c.Xn--pokxncvks", kOlderAceRule, expects_an_invalid_ace_label},
    {"urltestdata.json", "http://10.0.0.xn--pokxncvks", kOlderAceRule,
     expects_an_invalid_ace_label},
    {"urltestdata.json", "http://10.0.0.XN--pokxncvks", kOlderAceRule,
     expects_an_invalid_ace_label},
    {"urltestdata.json", "http://10.0.0.xN--pokxncvks", kOlderAceRule,
     expects_an_invalid_ace_label},
    {"urltestdata.json", "file://xn--/p", kOlderAceRule, expects_an_invalid_ace_label},
    {"urltestdata.json", "https://xn--/", kOlderAceRule, expects_an_invalid_ace_label},
};

const KnownDifference* known_difference(std::string_view file, std::string_view input) {
  for (const auto& known : kKnownDifferences) {
    if (known.file == file && known.input == input) return &known;
  }
  return nullptr;
}

long listed_for(std::string_view file) {
  return std::ranges::count(kKnownDifferences, file, &KnownDifference::file);
}

// Reports a listed case: it must still fail and its reason must still hold.
void check_known(const KnownDifference& known, const json& c, bool ok) {
  EXPECT_FALSE(ok) << "known difference now passes; remove it from the list: " << show(c);
  EXPECT_TRUE(known.still_holds(c)) << "the reason no longer holds; remove it: " << show(c);
  std::cout << "known difference: " << show(c) << ": " << known.reason << "\n";
}

// What is wrong with one parse case of urltestdata.json; empty when it passes.
std::string url_case_mismatch(const json& c) {
  const auto input = c["input"].get<std::string>();
  url::Result result = url::parse(input);
  if (!c["base"].is_null()) {
    const auto base = url::parse(c["base"].get<std::string>());
    if (!base) return "base does not parse";
    result = url::parse(input, *base);
  }
  if (c.value("failure", false)) {
    return result ? "parsed as " + result->href() + " but must fail" : "";
  }
  if (!result) return "failed (" + std::string(result.error().description()) + ")";
  const url::Url& u = *result;
  const std::pair<const char*, std::string_view> getters[] = {
      {"href", u.href()},         {"protocol", u.protocol()},   {"username", u.username()},
      {"password", u.password()}, {"host", u.host_with_port()}, {"hostname", u.hostname()},
      {"port", u.port_string()},  {"pathname", u.pathname()},   {"search", u.search()},
      {"hash", u.hash()},         {"origin", u.origin()},
  };
  std::string wrong;
  for (const auto& [name, actual] : getters) {
    if (!c.contains(name) || c[name].is_null()) continue;
    const auto expected = c[name].get<std::string>();
    if (actual != expected) {
      wrong +=
          std::string(name) + ": got \"" + std::string(actual) + "\", want \"" + expected + "\"; ";
    }
  }
  // The serialization parses back to itself.
  const auto again = url::parse(u.href());
  if (!again || again->href() != u.href()) wrong += "href does not parse back to itself";
  return wrong;
}

// What is wrong with one case of toascii.json (run as the host of an https URL); empty when it
// passes.
std::string toascii_case_mismatch(const json& c) {
  const auto result = url::parse("https://" + c["input"].get<std::string>() + "/x");
  const std::string got =
      result ? std::string(result->host().value_or("(no host)")) + std::string(result->pathname())
             : "failure: " + std::string(result.error().description());
  const std::string want =
      c["output"].is_null() ? "failure" : c["output"].get<std::string>() + "/x";
  if (c["output"].is_null() ? !result : got == want) return "";
  return "got " + got + ", want " + want;
}

// Runs every case of `file` through `mismatch`; listed known differences must still differ.
void run_cases(std::string_view file, std::string (*mismatch)(const json&)) {
  const json cases = load(std::string(file));
  int total = 0;
  int passed = 0;
  int known = 0;
  for (const auto& c : cases) {
    if (!c.is_object()) continue;  // section comments
    ++total;
    const std::string wrong = mismatch(c);
    if (const auto* listed = known_difference(file, c["input"].get<std::string>())) {
      ++known;
      check_known(*listed, c, wrong.empty());
    } else if (wrong.empty()) {
      ++passed;
    } else {
      ADD_FAILURE() << wrong << " for " << show(c);
    }
  }
  std::cout << file << ": " << passed << "/" << total << " cases passed, " << known
            << " known differences\n";
  EXPECT_EQ(known, listed_for(file)) << "a listed known difference is not in " << file;
  EXPECT_GT(total, 40) << file << " has fewer cases than expected";
}

TEST(Conformance, UrlTestData) {
  run_cases("urltestdata.json", url_case_mismatch);
}

TEST(Conformance, ToAscii) {
  run_cases("toascii.json", toascii_case_mismatch);
}

}  // namespace
