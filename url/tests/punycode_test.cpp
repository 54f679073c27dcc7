// Punycode and the "xn--" label check that the IDNA paths without a system check rely on.
#include "punycode.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using url::detail::decode_ace_label;
using url::detail::punycode_decode;
using url::detail::punycode_encode;

TEST(Punycode, EncodesAndDecodesBothWays) {
  struct Case {
    std::u32string text;
    std::string encoded;
  };
  const Case cases[] = {
      {U"b\u00FCcher", "bcher-kva"},
      {U"m\u00FCnchen", "mnchen-3ya"},
      {U"\u00DF", "zca"},
      {U"\u0444\u043E\u0442\u043E", "n1aalg"},
      // RFC 3492's sample (A), Arabic (Egyptian).
      {U"\u0644\u064A\u0647\u0645\u0627\u0628\u062A\u0643\u0644\u0645\u0648\u0634\u0639\u0631"
       U"\u0628\u064A\u061F",
       "egbpdaj6bu4bxfgehfvwxn"},
      {U"\U0001F600", "e28h"},  // beyond the Basic Multilingual Plane
      {U"abc", "abc-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encoded);
    EXPECT_EQ(punycode_encode(c.text), c.encoded);
    EXPECT_EQ(punycode_decode(c.encoded), c.text);
  }
}

TEST(Punycode, AceLabelsThatCannotBeAccepted) {
  struct Case {
    const char* label;
    std::optional<std::u32string> decoded;  // nullopt: refused
  };
  const Case cases[] = {
      {"xn--bcher-kva", U"b\u00FCcher"},
      {"XN--BCHER-KVA", U"b\u00FCcher"},  // read as its lower-case form
      {"xn--zca", U"\u00DF"},
      {"xn--", std::nullopt},              // nothing after the prefix
      {"xn--abc-", std::nullopt},          // decodes to ASCII only
      {"xn--80", std::nullopt},            // ends inside a number
      {"xn--ls8h=", std::nullopt},         // not a Punycode digit
      {"xn--te\u0161la", std::nullopt},    // non-ASCII
      {"xn---9ca", std::nullopt},          // decodes to "\u00E9", whose encoding is "9ca"
      {"xn--99999999999a", std::nullopt},  // overflow
      {"xn--en32g", std::nullopt},         // U+110000, beyond Unicode
      {"xn--ib9b", std::nullopt},          // U+D800, a surrogate
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(decode_ace_label(c.label), c.decoded);
  }
}

}  // namespace
