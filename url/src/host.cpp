#include "host.hpp"

#include <algorithm>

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

// Whether a label of an all-ASCII domain still needs IDNA processing: one that starts with
// "xn--" (in any case) must be valid Punycode that decodes to a valid label.
bool is_ace_label(std::string_view label) noexcept {
  return label.size() >= 4 && (label[0] | 0x20) == 'x' && (label[1] | 0x20) == 'n' &&
         label[2] == '-' && label[3] == '-';
}

// Where the first label that needs IDNA processing starts (one with a non-ASCII code point or
// an "xn--" label), or npos when the whole domain is plain ASCII.
std::size_t first_idna_label(std::string_view domain) noexcept {
  std::size_t label = 0;
  for (std::size_t i = 0; i < domain.size(); ++i) {
    const char c = domain[i];
    if (static_cast<unsigned char>(c) >= 0x80) return label;
    if (c == '.') {
      label = i + 1;
    } else if (i == label && is_ace_label(domain.substr(i))) {
      return label;
    }
  }
  return std::string_view::npos;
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

// Domain to ASCII, written to `out`. Plain ASCII labels are only lower-cased (what UTS #46
// maps them to) without a call into the IDNA library; so are the plain labels in front of the
// first one that needs it. (ICU would also hold those front labels to a bidi check of its own
// when a later label is right-to-left, which the URL Standard's domain to ASCII does not.)
std::optional<Code> append_domain_to_ascii(std::string& out, std::string_view domain) {
  const std::size_t idna_start = first_idna_label(domain);
  const std::string_view plain = domain.substr(0, std::min(idna_start, domain.size()));
  const std::size_t start = out.size();
  out.append(plain);
  for (std::size_t i = start; i < out.size(); ++i) out[i] = to_ascii_lower(out[i]);
  if (idna_start == std::string_view::npos) return std::nullopt;

  const std::string_view rest = domain.substr(idna_start);
  // Percent-decoding can produce ill-formed UTF-8; the Standard decodes it with replacement,
  // and a U+FFFD then fails domain to ASCII.
  std::optional<std::string> ascii = is_valid_utf8(rest)
                                         ? domain_to_ascii_idna(rest)
                                         : domain_to_ascii_idna(replace_invalid_utf8(rest));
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
