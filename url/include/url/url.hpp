// A WHATWG URL Standard parser: parse, inspect and serialize absolute URLs.
//
// The contract the rest of the tree relies on is the part of this header marked "stable":
// url::parse, url::Url's component accessors and href(), and url::ParseError::description().
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "url/expected.hpp"

namespace url {

// Why a parse failed. description() is short English ("invalid port number", ...).
class ParseError {
 public:
  enum class Code : std::uint8_t {
    RelativeWithoutBase,       // "relative URL without a base"
    MissingSchemeNonRelative,  // "relative URL against a base with an opaque path"
    InvalidDomainCharacter,    // "invalid domain character"
    InvalidHostCharacter,      // "invalid host character" (opaque hosts of other schemes)
    DomainToAscii,             // "invalid international domain name"
    InvalidIpv4,               // "invalid IPv4 address"
    InvalidIpv6,               // "invalid IPv6 address"
    InvalidPort,               // "invalid port number"
    EmptyHost,                 // "empty host"
    HostMissing,               // "credentials without a host"
    TooLong,                   // "URL too long"
  };

  constexpr explicit ParseError(Code code) noexcept : code_(code) {}
  [[nodiscard]] constexpr Code code() const noexcept { return code_; }
  [[nodiscard]] std::string_view description() const noexcept;  // stable
  friend constexpr bool operator==(ParseError, ParseError) = default;

 private:
  Code code_;
};

// A parsed absolute URL. Holds its serialization and the offsets of its components, so a
// copy is one string copy. A default-constructed Url is empty (every component empty, no
// host); only url::parse yields meaningful ones.
class Url {
 public:
  // --- stable -----------------------------------------------------------------------------
  // Scheme in lower case, without the colon ("https").
  [[nodiscard]] std::string_view scheme() const noexcept;
  [[nodiscard]] std::string_view username() const noexcept;
  [[nodiscard]] std::string_view password() const noexcept;
  // The serialized host without port or user info: a lower-case ASCII domain (punycode for
  // internationalised names), dotted-decimal IPv4, "[...]" IPv6, an opaque host, or "" for
  // an empty host. nullopt when the URL has no host (mailto:, data:, ...).
  [[nodiscard]] std::optional<std::string_view> host() const noexcept;
  // nullopt when the URL gives none or gives its scheme's default (443 for https, ...).
  [[nodiscard]] std::optional<std::uint16_t> port() const noexcept;
  // "/a/b" for hierarchical paths; for opaque ones the text after the colon, up to the
  // query or fragment ("mailto:x@y.z" gives "x@y.z").
  [[nodiscard]] std::string_view path() const noexcept;
  [[nodiscard]] std::optional<std::string_view> query() const noexcept;     // without '?'
  [[nodiscard]] std::optional<std::string_view> fragment() const noexcept;  // without '#'
  // The full serialization.
  [[nodiscard]] const std::string& href() const noexcept { return href_; }
  // ----------------------------------------------------------------------------------------

  // The URL API's getters, as a browser's URL object returns them.
  [[nodiscard]] std::string_view protocol() const noexcept;        // "https:"
  [[nodiscard]] std::string_view hostname() const noexcept;        // host, or ""
  [[nodiscard]] std::string_view host_with_port() const noexcept;  // "example.com:8080"
  [[nodiscard]] std::string port_string() const;                   // "8080", or ""
  [[nodiscard]] std::string_view pathname() const noexcept { return path(); }
  [[nodiscard]] std::string_view search() const noexcept;  // "?q", or "" when absent or empty
  [[nodiscard]] std::string_view hash() const noexcept;    // "#f", or "" when absent or empty
  // The ASCII serialization of the URL's origin: "https://example.com:8443", or "null" for
  // an opaque origin (file:, data:, non-special schemes, blob: not wrapping http(s)).
  [[nodiscard]] std::string origin() const;

  // Whether the scheme is one of the special schemes (ftp, file, http, https, ws, wss).
  [[nodiscard]] bool is_special() const noexcept;
  // Whether the path is a single opaque string ("mailto:x", "data:,..."), as opposed to a
  // list of segments.
  [[nodiscard]] bool has_opaque_path() const noexcept { return opaque_path_; }

  friend bool operator==(const Url& a, const Url& b) noexcept { return a.href_ == b.href_; }

 private:
  friend class Parser;
  static constexpr std::uint32_t npos = 0xFFFFFFFFu;

  [[nodiscard]] std::uint32_t path_end() const noexcept;
  [[nodiscard]] std::uint32_t query_end() const noexcept;
  [[nodiscard]] std::string_view slice(std::uint32_t begin, std::uint32_t end) const noexcept;

  std::string href_;
  // Component offsets into href_, laid out by the parser:
  //   scheme ":" ["//" [username [":" password] "@"] host [":" port]] ["/."] path
  //   ["?" query] ["#" fragment]
  std::uint32_t scheme_end_ = 0;    // index of ':'
  std::uint32_t username_end_ = 0;  // end of the username
  std::uint32_t host_start_ = 0;    // after "@" when there are credentials
  std::uint32_t host_end_ = 0;
  std::uint32_t path_start_ = 0;  // after the "/." that keeps a "//" path from reading as a host
  std::uint32_t query_start_ = npos;     // index of '?', or npos when absent
  std::uint32_t fragment_start_ = npos;  // index of '#', or npos when absent
  std::optional<std::uint16_t> port_;
  bool has_host_ = false;
  bool opaque_path_ = false;
};

using Result = expected<Url, ParseError>;

// The basic URL parser with no base (stable).
[[nodiscard]] Result parse(std::string_view input);
// The basic URL parser against a base URL (stable).
[[nodiscard]] Result parse(std::string_view input, const Url& base);

}  // namespace url
