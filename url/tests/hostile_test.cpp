// Inputs that try to make a URL's scheme or host read differently from what a browser reads:
// the navigation policy decides on exactly these two values, so each must come out as the web
// engine would parse it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "url/url.hpp"

namespace {

using namespace std::literals;

struct HostileCase {
  std::string_view input;
  const char* base;                 // nullptr: no base
  const char* scheme;               // nullptr: the parse must fail
  std::optional<const char*> host;  // nullopt: the URL has no host
};

constexpr const char* kNoBase = nullptr;
constexpr const char* kFails = nullptr;

const HostileCase kCases[] = {
    // Backslashes end the authority of special URLs and count as slashes.
    {"https://allowed.example\\@evil.example/", kNoBase, "https", "allowed.example"},
    {"https://evil.example\\.allowed.example/", kNoBase, "https", "evil.example"},
    {"https:/\\evil.example/", kNoBase, "https", "evil.example"},
    {"https:\\\\evil.example\\path", kNoBase, "https", "evil.example"},
    {"\\\\evil.example/x", "https://allowed.example/", "https", "evil.example"},
    {"/\\evil.example/x", "https://allowed.example/", "https", "evil.example"},
    // ... but not of other schemes.
    {"web+x://allowed.example\\@evil.example/", kNoBase, "web+x", "evil.example"},
    // User info: the host is what follows the last '@' of the authority.
    {"https://allowed.example@evil.example/", kNoBase, "https", "evil.example"},
    {"https://allowed.example:443@evil.example/", kNoBase, "https", "evil.example"},
    {"https://a@allowed.example@evil.example/", kNoBase, "https", "evil.example"},
    {"https://allowed.example%2f@evil.example/", kNoBase, "https", "evil.example"},
    {"https://evil.example#@allowed.example/", kNoBase, "https", "evil.example"},
    {"https://evil.example?@allowed.example/", kNoBase, "https", "evil.example"},
    {"https://user@/", kNoBase, kFails, std::nullopt},
    // Missing or extra slashes.
    {"https:evil.example/", kNoBase, "https", "evil.example"},
    {"https:///evil.example/", kNoBase, "https", "evil.example"},
    {"https:evil.example/", "https://allowed.example/dir/", "https", "allowed.example"},
    {"//evil.example/", "https://allowed.example/", "https", "evil.example"},
    // Case, percent-encoding, full-width and ideographic dots and letters.
    {"HTTPS://ALLOWED.EXAMPLE/", kNoBase, "https", "allowed.example"},
    {"https://allowed%2eexample/", kNoBase, "https", "allowed.example"},
    {"https://%65vil.example/", kNoBase, "https", "evil.example"},
    {"https://evil\xE3\x80\x82"
     "example/",
     kNoBase, "https", "evil.example"},  // U+3002
    {"https://evil\xEF\xBC\x8E"
     "example/",
     kNoBase, "https", "evil.example"},  // U+FF0E
    {"https://evil\xEF\xBD\xA1"
     "example/",
     kNoBase, "https", "evil.example"},                                            // U+FF61
    {"https://\xEF\xBD\x81llowed.example/", kNoBase, "https", "allowed.example"},  // U+FF41
    {"https://evil.example%2f.allowed.example/", kNoBase, kFails, std::nullopt},
    {"https://evil.example%00.allowed.example/", kNoBase, kFails, std::nullopt},
    {"https://allowed.example./", kNoBase, "https", "allowed.example."},
    // Internationalised names come out as punycode; look-alike letters stay distinct.
    {"https://b\xC3\xBC"
     "cher.example/",
     kNoBase, "https", "xn--bcher-kva.example"},
    {"https://\xD0\xB0pple.example/", kNoBase, "https", "xn--pple-43d.example"},  // Cyrillic a
    {"https://allo\xC2\xADwed.example/", kNoBase, "https", "allowed.example"},    // soft hyphen
    {"https://xn--bcher-kva.example/", kNoBase, "https", "xn--bcher-kva.example"},
    // An "xn--" label must be Punycode of a valid label even in an all-ASCII host, in any case
    // and however it is spelled.
    {"https://XN--BCHER-KVA.example/", kNoBase, "https", "xn--bcher-kva.example"},
    {"https://xn--a/", kNoBase, kFails, std::nullopt},
    {"https://xn--.es/", kNoBase, kFails, std::nullopt},
    {"https://xn--80/", kNoBase, kFails, std::nullopt},
    {"https://xn--abc-.example/", kNoBase, kFails, std::nullopt},  // decodes to plain ASCII
    {"https://allowed.example.xn--a/", kNoBase, kFails, std::nullopt},
    {"https://%78n--a.example/", kNoBase, kFails, std::nullopt},
    {"https://x\tn--a.example/", kNoBase, kFails, std::nullopt},
    {"https://xn--bcher-kva\xE3\x80\x82xn--a/", kNoBase, kFails, std::nullopt},  // U+3002
    {"https://\xEF\xBF\xBD.example/", kNoBase, kFails, std::nullopt},            // U+FFFD
    {"https://\xFF"
     "allowed.example/",
     kNoBase, kFails, std::nullopt},  // ill-formed UTF-8
    // IPv4 in every form resolves to dotted decimal; a name ending in a number must be one.
    {"https://0x7f.1/", kNoBase, "https", "127.0.0.1"},
    {"https://2130706433/", kNoBase, "https", "127.0.0.1"},
    {"https://0177.0.0.1/", kNoBase, "https", "127.0.0.1"},
    {"https://127.1/", kNoBase, "https", "127.0.0.1"},
    {"https://127.0.0.1./", kNoBase, "https", "127.0.0.1"},
    {"https://0x7F.0x0.0x0.0x1/", kNoBase, "https", "127.0.0.1"},
    {"https://%31%32%37.0.0.1/", kNoBase, "https", "127.0.0.1"},
    {"https://\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x97.0.0.1/", kNoBase, "https",
     "127.0.0.1"},  // full-width digits
    {"https://allowed.example.123/", kNoBase, kFails, std::nullopt},
    {"https://allowed.example.0x/", kNoBase, kFails, std::nullopt},
    {"https://1.2.3.4.5/", kNoBase, kFails, std::nullopt},
    {"https://256.0.0.1/", kNoBase, kFails, std::nullopt},
    {"https://4294967296/", kNoBase, kFails, std::nullopt},
    {"https://99999999999999999999999999/", kNoBase, kFails, std::nullopt},
    {"https://1.2.3.09/", kNoBase, kFails, std::nullopt},
    {"https://allowed.example.09x/", kNoBase, "https", "allowed.example.09x"},
    // IPv6.
    {"https://[::ffff:127.0.0.1]/", kNoBase, "https", "[::ffff:7f00:1]"},
    {"https://[0:0:0:0:0:0:0:1]:8443/", kNoBase, "https", "[::1]"},
    {"https://[::1]evil.example/", kNoBase, kFails, std::nullopt},
    {"https://[::1/", kNoBase, kFails, std::nullopt},
    {"https://[allowed.example]/", kNoBase, kFails, std::nullopt},
    // Control characters, tabs and newlines.
    {" \t\x01https://allowed.example/\x1F ", kNoBase, "https", "allowed.example"},
    {"https://allo\twed.exam\nple/", kNoBase, "https", "allowed.example"},
    {"https://allowed.example\r\n.evil.example/", kNoBase, "https", "allowed.example.evil.example"},
    {"ht\ntps://allowed.example/", kNoBase, "https", "allowed.example"},
    {"https://evil.example\0.allowed.example/"sv, kNoBase, kFails, std::nullopt},
    {"https://evil.example\x01.allowed.example/", kNoBase, kFails, std::nullopt},
    {"https://evil example/", kNoBase, kFails, std::nullopt},
    {"https://evil<example/", kNoBase, kFails, std::nullopt},
    // Schemes the policy lets through or refuses outright.
    {"JavaScript:alert(document.domain)", kNoBase, "javascript", std::nullopt},
    {"java\tscript:alert(1)", kNoBase, "javascript", std::nullopt},
    {" javascript:alert(1)", "https://allowed.example/", "javascript", std::nullopt},
    {"javascript://allowed.example/%0aalert(1)", kNoBase, "javascript", "allowed.example"},
    {"data:text/html,<script>alert(1)</script>", kNoBase, "data", std::nullopt},
    {"blob:https://evil.example/0b2f", kNoBase, "blob", std::nullopt},
    {"about:blank", kNoBase, "about", std::nullopt},
    {"mailto:someone@allowed.example", kNoBase, "mailto", std::nullopt},
    {"file://allowed.example/etc/passwd", kNoBase, "file", "allowed.example"},
    {"file://localhost/etc/passwd", kNoBase, "file", ""},
    {"https+x://allowed.example/", kNoBase, "https+x", "allowed.example"},
    {"1https://allowed.example/", kNoBase, kFails, std::nullopt},
    // Ports never change the host.
    {"https://allowed.example:443/", kNoBase, "https", "allowed.example"},
    {"https://allowed.example:8443/", kNoBase, "https", "allowed.example"},
    {"https://allowed.example:65536/", kNoBase, kFails, std::nullopt},
    {"https://allowed.example:0x1bb/", kNoBase, kFails, std::nullopt},
    {"https://allowed.example:443evil.example/", kNoBase, kFails, std::nullopt},
};

std::string describe(const HostileCase& c) {
  std::string s = "input \"" + std::string(c.input) + "\"";
  if (c.base != nullptr) s += " against \"" + std::string(c.base) + "\"";
  return s;
}

TEST(Hostile, SchemeAndHostAreReadAsBrowsersReadThem) {
  for (const HostileCase& c : kCases) {
    SCOPED_TRACE(describe(c));
    url::Result result = url::parse(c.input);
    if (c.base != nullptr) {
      const auto base = url::parse(c.base);
      ASSERT_TRUE(base.has_value());
      result = url::parse(c.input, *base);
    }
    if (c.scheme == nullptr) {
      EXPECT_FALSE(result.has_value()) << "parsed as " << result->href();
      continue;
    }
    ASSERT_TRUE(result.has_value()) << result.error().description();
    EXPECT_EQ(result->scheme(), c.scheme);
    if (c.host) {
      EXPECT_EQ(result->host(), std::optional<std::string_view>(*c.host));
    } else {
      EXPECT_EQ(result->host(), std::nullopt);
    }
    // The host text never carries user info or port.
    EXPECT_EQ(result->hostname().find('@'), std::string_view::npos);
  }
}

}  // namespace
