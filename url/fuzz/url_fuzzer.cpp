// libFuzzer target for the URL parser. The first byte picks a mode: parse alone, parse
// against one of a few bases, or parse the text after the first newline against the text
// before it. Besides memory and undefined-behaviour errors (the build uses ASan and UBSan),
// it checks properties every parsed URL must have:
//   - the serialization is printable ASCII;
//   - it is made of the components, in order;
//   - parsing it again gives the same URL (parse -> href -> parse is stable).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "url/url.hpp"

namespace {

[[noreturn]] void fail(const char* what, const url::Url& u) {
  std::fprintf(stderr, "property violated: %s\nhref: %s\n", what, u.href().c_str());
  std::abort();
}

std::string rebuild(const url::Url& u) {
  std::string s(u.scheme());
  s += ':';
  if (const auto host = u.host()) {
    s += "//";
    if (!u.username().empty() || !u.password().empty()) {
      s += u.username();
      if (!u.password().empty()) {
        s += ':';
        s += u.password();
      }
      s += '@';
    }
    s += *host;
    if (const auto port = u.port()) s += ':' + std::to_string(*port);
  } else if (!u.has_opaque_path() && u.path().starts_with("//")) {
    s += "/.";
  }
  s += u.path();
  if (const auto q = u.query()) {
    s += '?';
    s += *q;
  }
  if (const auto f = u.fragment()) {
    s += '#';
    s += *f;
  }
  return s;
}

void check(const url::Url& u) {
  for (char c : u.href()) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b >= 0x7F) fail("byte outside printable ASCII in href", u);
  }
  if (u.scheme().empty()) fail("empty scheme", u);
  for (char c : u.scheme()) {
    if (c >= 'A' && c <= 'Z') fail("upper-case scheme", u);
  }
  if (rebuild(u) != u.href()) fail("components do not make up href", u);
  if (u.is_special() && u.scheme() != "file" && u.host().value_or("").empty()) {
    fail("special URL without a host", u);
  }
  const auto again = url::parse(u.href());
  if (!again) fail("href does not parse", u);
  if (again->href() != u.href()) fail("href changes on a second parse", u);
  if (again->host() != u.host() || again->port() != u.port() || again->path() != u.path() ||
      again->query() != u.query() || again->fragment() != u.fragment() ||
      again->username() != u.username() || again->password() != u.password()) {
    fail("components change on a second parse", u);
  }
}

constexpr std::string_view kBases[] = {
    "https://user:pass@example.com:8443/a/b/c?query#fragment",
    "file:///C:/dir/file",
    "file://host/dir/file",
    "sc://host/a/b",
    "web+x:/.//p/q",
    "mailto:someone@example.com",
    "http://[::1]/",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0: {
      if (const auto u = url::parse(text)) check(*u);
      break;
    }
    case 1: {
      const auto base = url::parse(kBases[data[0] / 3 % std::size(kBases)]);
      if (!base) std::abort();
      if (const auto u = url::parse(text, *base)) check(*u);
      break;
    }
    default: {
      const auto newline = text.find('\n');
      if (newline == std::string_view::npos) break;
      const auto base = url::parse(text.substr(0, newline));
      if (!base) break;
      check(*base);
      if (const auto u = url::parse(text.substr(newline + 1), *base)) check(*u);
      break;
    }
  }
  return 0;
}
