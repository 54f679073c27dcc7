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
    RelativeWithoutBase,   // "relative URL without a base"
    MissingSchemeNonRelative,
    InvalidDomainCharacter,  // "invalid domain character"
    DomainToAscii,           // "invalid international domain name"
    InvalidIpv4,             // "invalid IPv4 address"
    InvalidIpv6,             // "invalid IPv6 address"
    InvalidPort,             // "invalid port number"
    EmptyHost,               // "empty host"
    HostMissing,
    Other,
  };

  constexpr explicit ParseError(Code code) noexcept : code_(code) {}
  [[nodiscard]] constexpr Code code() const noexcept { return code_; }
  [[nodiscard]] std::string_view description() const noexcept;  // stable
  friend constexpr bool operator==(ParseError, ParseError) = default;

 private:
  Code code_;
};

// A parsed absolute URL. Holds its serialization and the offsets of its components, so a
// copy is one string copy.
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
  [[nodiscard]] std::optional<std::uint16_t> port() const noexcept;
  [[nodiscard]] std::string_view path() const noexcept;
  [[nodiscard]] std::optional<std::string_view> query() const noexcept;     // without '?'
  [[nodiscard]] std::optional<std::string_view> fragment() const noexcept;  // without '#'
  // The full serialization.
  [[nodiscard]] const std::string& href() const noexcept { return href_; }
  // ----------------------------------------------------------------------------------------

  friend bool operator==(const Url& a, const Url& b) noexcept { return a.href_ == b.href_; }

 private:
  friend class Parser;
  std::string href_;
  // Component offsets into href_; laid out by the parser.
  std::uint32_t scheme_end_ = 0;    // index of ':'
  std::uint32_t username_end_ = 0;
  std::uint32_t host_start_ = 0;
  std::uint32_t host_end_ = 0;
  std::uint32_t path_start_ = 0;
  std::uint32_t query_start_ = 0;     // index of '?', or npos-like sentinel when absent
  std::uint32_t fragment_start_ = 0;  // index of '#', or sentinel when absent
  std::optional<std::uint16_t> port_;
  bool has_host_ = false;
};

using Result = expected<Url, ParseError>;

// The basic URL parser with no base (stable).
[[nodiscard]] Result parse(std::string_view input);
// The basic URL parser against a base URL (stable).
[[nodiscard]] Result parse(std::string_view input, const Url& base);

}  // namespace url
