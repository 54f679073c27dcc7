// The special schemes and their default ports.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace url::detail {

enum class SchemeType : std::uint8_t { NotSpecial, Http, Https, Ws, Wss, Ftp, File };

// Matches exactly, so the caller must pass the scheme in lower case and without its colon; "HTTP"
// or "http:" would come back as NotSpecial.
constexpr SchemeType scheme_type(std::string_view lower_scheme) noexcept {
  if (lower_scheme == "https") return SchemeType::Https;
  if (lower_scheme == "http") return SchemeType::Http;
  if (lower_scheme == "file") return SchemeType::File;
  if (lower_scheme == "wss") return SchemeType::Wss;
  if (lower_scheme == "ws") return SchemeType::Ws;
  if (lower_scheme == "ftp") return SchemeType::Ftp;
  return SchemeType::NotSpecial;
}

constexpr bool is_special(SchemeType t) noexcept {
  return t != SchemeType::NotSpecial;
}

// A missing port does not mean the scheme is not special: File is special but has none.
constexpr std::optional<std::uint16_t> default_port(SchemeType t) noexcept {
  // With no default label, compilers can warn when a new enumerator is not handled here.
  switch (t) {
    case SchemeType::Http:
    case SchemeType::Ws:
      return 80;
    case SchemeType::Https:
    case SchemeType::Wss:
      return 443;
    case SchemeType::Ftp:
      return 21;
    case SchemeType::File:
    case SchemeType::NotSpecial:
      break;
  }
  return std::nullopt;
}

}  // namespace url::detail
