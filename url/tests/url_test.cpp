// The Url value type, its getters, error descriptions and the decoding of ill-formed UTF-8.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "url/url.hpp"

namespace {

using namespace std::literals;

url::Url must_parse(std::string_view input) {
  auto result = url::parse(input);
  if (!result) throw std::runtime_error("does not parse: " + std::string(input));
  return std::move(*result);
}

TEST(Url, ComponentsOfAFullUrl) {
  const url::Url u = must_parse("HTTPS://us%65r:p%40ss@Example.COM:8443/a/./b/../c?q=1&r#frag");
  EXPECT_EQ(u.href(), "https://us%65r:p%40ss@example.com:8443/a/c?q=1&r#frag");
  EXPECT_EQ(u.scheme(), "https");
  EXPECT_EQ(u.username(), "us%65r");
  EXPECT_EQ(u.password(), "p%40ss");
  EXPECT_EQ(u.host(), "example.com"sv);
  EXPECT_EQ(u.port(), 8443);
  EXPECT_EQ(u.path(), "/a/c");
  EXPECT_EQ(u.query(), "q=1&r"sv);
  EXPECT_EQ(u.fragment(), "frag"sv);
  EXPECT_EQ(u.protocol(), "https:");
  EXPECT_EQ(u.hostname(), "example.com");
  EXPECT_EQ(u.host_with_port(), "example.com:8443");
  EXPECT_EQ(u.port_string(), "8443");
  EXPECT_EQ(u.search(), "?q=1&r");
  EXPECT_EQ(u.hash(), "#frag");
  EXPECT_EQ(u.origin(), "https://example.com:8443");
  EXPECT_TRUE(u.is_special());
  EXPECT_FALSE(u.has_opaque_path());
}

TEST(Url, AbsentAndEmptyComponentsDiffer) {
  const url::Url empty = must_parse("https://example.com/?#");
  EXPECT_EQ(empty.query(), ""sv);
  EXPECT_EQ(empty.fragment(), ""sv);
  EXPECT_EQ(empty.search(), "");
  EXPECT_EQ(empty.hash(), "");

  const url::Url absent = must_parse("https://example.com:443");
  EXPECT_EQ(absent.href(), "https://example.com/");
  EXPECT_EQ(absent.query(), std::nullopt);
  EXPECT_EQ(absent.fragment(), std::nullopt);
  EXPECT_EQ(absent.port(), std::nullopt);  // the default port is not kept
  EXPECT_EQ(absent.username(), "");
  EXPECT_EQ(absent.password(), "");
}

TEST(Url, UrlsWithoutHost) {
  const url::Url mail = must_parse("mailto:Someone@Example.com?subject=Hi there");
  EXPECT_EQ(mail.scheme(), "mailto");
  EXPECT_EQ(mail.host(), std::nullopt);
  EXPECT_EQ(mail.hostname(), "");
  EXPECT_EQ(mail.host_with_port(), "");
  EXPECT_EQ(mail.path(), "Someone@Example.com");
  EXPECT_EQ(mail.query(), "subject=Hi%20there"sv);
  EXPECT_TRUE(mail.has_opaque_path());
  EXPECT_EQ(mail.origin(), "null");

  // A path starting with an empty segment is serialized behind "/." so that it does not read
  // back as a host; the path itself does not include it.
  const url::Url dotted = must_parse("web+demo:/.//not-a-host/?q#f");
  EXPECT_EQ(dotted.href(), "web+demo:/.//not-a-host/?q#f");
  EXPECT_EQ(dotted.host(), std::nullopt);
  EXPECT_EQ(dotted.path(), "//not-a-host/");
  EXPECT_EQ(dotted.query(), "q"sv);
  EXPECT_EQ(dotted.fragment(), "f"sv);
  const url::Url reparsed = must_parse(dotted.href());
  EXPECT_EQ(reparsed, dotted);
  EXPECT_EQ(reparsed.host(), std::nullopt);

  // A relative reference against such a base keeps the "/." prefix once, not twice.
  const auto relative = url::parse("x?y", dotted);
  ASSERT_TRUE(relative);
  EXPECT_EQ(relative->href(), "web+demo:/.//not-a-host/x?y");
  EXPECT_EQ(relative->path(), "//not-a-host/x");
}

TEST(Url, EmptyHosts) {
  const url::Url file = must_parse("file:///C|/dir/../x");
  EXPECT_EQ(file.href(), "file:///C:/x");
  EXPECT_EQ(file.host(), ""sv);
  EXPECT_EQ(file.origin(), "null");

  const url::Url opaque = must_parse("sc://");
  EXPECT_EQ(opaque.host(), ""sv);
  EXPECT_EQ(opaque.path(), "");
}

TEST(Url, DefaultConstructedIsEmpty) {
  const url::Url u;
  EXPECT_EQ(u.href(), "");
  EXPECT_EQ(u.scheme(), "");
  EXPECT_EQ(u.protocol(), "");
  EXPECT_EQ(u.host(), std::nullopt);
  EXPECT_EQ(u.path(), "");
  EXPECT_EQ(u.query(), std::nullopt);
  EXPECT_EQ(u.fragment(), std::nullopt);
}

TEST(Url, CopiesAreIndependent) {
  url::Url original = must_parse("https://example.com/a?b#c");
  const url::Url copy = original;
  original = must_parse("ws://other.example:81/");
  EXPECT_EQ(copy.href(), "https://example.com/a?b#c");
  EXPECT_EQ(copy.host(), "example.com"sv);
  EXPECT_EQ(copy.query(), "b"sv);
  EXPECT_EQ(original.port(), 81);
}

TEST(Url, BlobOrigin) {
  EXPECT_EQ(must_parse("blob:https://example.com:8443/uuid").origin(), "https://example.com:8443");
  EXPECT_EQ(must_parse("blob:ws://example.com/uuid").origin(), "null");
  EXPECT_EQ(must_parse("blob:not a url").origin(), "null");
}

struct ErrorCase {
  std::string_view input;
  url::ParseError::Code code;
  std::string_view description;
};

TEST(ParseError, EachFailureSaysWhy) {
  using Code = url::ParseError::Code;
  const ErrorCase cases[] = {
      {"/dashboard/", Code::RelativeWithoutBase, "relative URL without a base"},
      {"", Code::RelativeWithoutBase, "relative URL without a base"},
      {"https://exa%mple.com/", Code::InvalidDomainCharacter, "invalid domain character"},
      {"sc://a<b/", Code::InvalidHostCharacter, "invalid host character"},
      {"https://\xE2\x80\x8D.example/", Code::DomainToAscii, "invalid international domain name"},
      {"https://1.2.3.256/", Code::InvalidIpv4, "invalid IPv4 address"},
      {"https://[1::2::3]/", Code::InvalidIpv6, "invalid IPv6 address"},
      {"https://example.com:99999/", Code::InvalidPort, "invalid port number"},
      {"https://example.com:8x/", Code::InvalidPort, "invalid port number"},
      {"https://?q", Code::EmptyHost, "empty host"},
      {"https://%C2%AD/", Code::EmptyHost, "empty host"},
      {"https://user:pass@/", Code::HostMissing, "missing host"},
      {"https://:443/", Code::HostMissing, "missing host"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const auto result = url::parse(c.input);
    ASSERT_FALSE(result.has_value()) << result->href();
    EXPECT_EQ(result.error().code(), c.code);
    EXPECT_EQ(result.error().description(), c.description);
  }
  const url::Url opaque_base = must_parse("mailto:x@example.com");
  const auto against_opaque = url::parse("y", opaque_base);
  ASSERT_FALSE(against_opaque.has_value());
  EXPECT_EQ(against_opaque.error().code(), Code::MissingSchemeNonRelative);
}

// Ill-formed UTF-8 is read as the Encoding Standard's decoder reads it: one U+FFFD per
// maximal ill-formed subpart, which the path then percent-encodes.
TEST(Utf8, IllFormedSequencesBecomeReplacementCharacters) {
  constexpr std::string_view kFffd = "%EF%BF%BD";
  struct Utf8Case {
    std::string_view bytes;
    int replacements;
    std::string_view kept;  // percent-encoded well-formed text that follows them
  };
  const Utf8Case cases[] = {
      {"\xFF", 1, ""},
      {"\x80\x80", 2, ""},  // lone continuation bytes
      {"\xC3", 1, ""},      // truncated at the end
      {"\xC3"
       "a",
       1, "a"},                     // truncated before ASCII
      {"\xC0\xAF", 2, ""},          // overlong form of '/', not a slash
      {"\xE0\x80\xAF", 3, ""},      // overlong three-byte form
      {"\xED\xA0\x80", 3, ""},      // UTF-16 surrogate
      {"\xF0\x90\x80", 1, ""},      // truncated four-byte sequence: one subpart
      {"\xF4\x90\x80\x80", 4, ""},  // above U+10FFFF
      {"\xE2\x82"
       "\xC3\xA9",
       1, "%C3%A9"},  // truncated, then a valid two-byte sequence
      {"\xC3\xA9", 0, "%C3%A9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    const auto result = url::parse("https://example.com/" + std::string(c.bytes));
    ASSERT_TRUE(result.has_value());
    std::string want = "/";
    for (int i = 0; i < c.replacements; ++i) want += kFffd;
    want += c.kept;
    EXPECT_EQ(result->path(), want);
  }
  // Decoding happens before tab and newline removal: a tab does not glue a sequence together.
  const auto split = url::parse("https://example.com/\xC3\t\xA9");
  ASSERT_TRUE(split.has_value());
  EXPECT_EQ(split->path(), "/%EF%BF%BD%EF%BF%BD");
  // ... and before percent-decoding in the host: "%C3" next to a raw continuation byte is no
  // "é".
  EXPECT_FALSE(url::parse("https://%C3\xA9.example/").has_value());
  const auto good_host = url::parse("https://%C3%A9.example/");
  ASSERT_TRUE(good_host.has_value());
  EXPECT_EQ(good_host->host(), "xn--9ca.example"sv);
}

TEST(Parse, LongInputsParseInFull) {
  const std::string query(1 << 20, 'q');
  const auto long_url = url::parse("https://example.com/?" + query);
  ASSERT_TRUE(long_url.has_value());
  EXPECT_EQ(long_url->query()->size(), query.size());

  std::string deep = "https://example.com";
  for (int i = 0; i < 10000; ++i) deep += "/..";
  deep += "/end";
  const auto shortened = url::parse(deep);
  ASSERT_TRUE(shortened.has_value());
  EXPECT_EQ(shortened->path(), "/end");
}

// Parsing may happen on any thread; internationalised names share one ICU converter.
TEST(Parse, ConcurrentParsesAgree) {
  const std::string inputs[] = {
      "https://b\xC3\xBC"
      "cher.example/a",
      "https://\xE4\xBE\x8B.example/", "https://example.com/x?y#z", "https://0x7f.1/"};
  std::vector<std::string> expected;
  for (const auto& input : inputs) expected.push_back(must_parse(input).href());
  std::vector<int> mismatches(4, 0);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < mismatches.size(); ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 500; ++round) {
        for (std::size_t i = 0; i < std::size(inputs); ++i) {
          const auto parsed = url::parse(inputs[i]);
          if (!parsed || parsed->href() != expected[i]) ++mismatches[t];
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(mismatches, std::vector<int>(4, 0));
  EXPECT_EQ(expected[0], "https://xn--bcher-kva.example/a");
}

}  // namespace
