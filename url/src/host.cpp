#include "host.hpp"

#include "ascii.hpp"
#include "idna.hpp"
#include "ipv4.hpp"
#include "ipv6.hpp"
#include "percent_encode.hpp"
#include "utf8.hpp"

namespace url::detail {
namespace {

using Code = ParseError::Code;

constexpr bool is_forbidden_host_code_point(unsigned char c) noexcept {
  switch (c) {
    case 0x00:
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|':
      return true;
    default:
      return false;
  }
}

constexpr bool is_forbidden_domain_code_point(unsigned char c) noexcept {
  return is_forbidden_host_code_point(c) || c <= 0x1F || c == '%' || c == 0x7F;
}

bool has_non_ascii(std::string_view s) noexcept {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

std::optional<Code> append_opaque_host(std::string& out, std::string_view input) {
  for (char c : input) {
    if (is_forbidden_host_code_point(static_cast<unsigned char>(c))) {
      return Code::InvalidHostCharacter;
    }
  }
  append_percent_encoded(out, input, kC0ControlSet);
  return std::nullopt;
}

// Domain to ASCII, written to `out`. ASCII domains are only lower-cased (the Standard's
// result for them), without a call into the IDNA library.
std::optional<Code> append_domain_to_ascii(std::string& out, std::string_view domain) {
  if (!has_non_ascii(domain)) {
    const std::size_t start = out.size();
    out.append(domain);
    for (std::size_t i = start; i < out.size(); ++i) out[i] = to_ascii_lower(out[i]);
    return std::nullopt;
  }
  // Percent-decoding can produce ill-formed UTF-8; the Standard decodes it with replacement,
  // and a U+FFFD then fails domain to ASCII.
  std::optional<std::string> ascii = is_valid_utf8(domain)
                                         ? domain_to_ascii_nonascii(domain)
                                         : domain_to_ascii_nonascii(replace_invalid_utf8(domain));
  if (!ascii) return Code::DomainToAscii;
  out += *ascii;
  return std::nullopt;
}

}  // namespace

std::optional<Code> append_host(std::string& out, std::string_view input, bool special) {
  if (!input.empty() && input.front() == '[') {
    if (input.size() < 2 || input.back() != ']') return Code::InvalidIpv6;
    const auto address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) return Code::InvalidIpv6;
    append_ipv6(out, *address);
    return std::nullopt;
  }
  if (!special) return append_opaque_host(out, input);

  const std::size_t start = out.size();
  std::optional<Code> error;
  if (input.find('%') == std::string_view::npos) {
    error = append_domain_to_ascii(out, input);
  } else {
    error = append_domain_to_ascii(out, percent_decode(input));
  }
  if (error) {
    out.resize(start);
    return error;
  }
  const std::string_view ascii = std::string_view(out).substr(start);
  if (ascii.empty()) {
    out.resize(start);
    return Code::EmptyHost;
  }
  for (char c : ascii) {
    if (is_forbidden_domain_code_point(static_cast<unsigned char>(c))) {
      out.resize(start);
      return Code::InvalidDomainCharacter;
    }
  }
  if (ends_in_number(ascii)) {
    const auto address = parse_ipv4(ascii);
    out.resize(start);
    if (!address) return Code::InvalidIpv4;
    append_ipv4(out, *address);
  }
  return std::nullopt;
}

}  // namespace url::detail
