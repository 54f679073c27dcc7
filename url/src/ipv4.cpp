/*
 * Recognizes an ASCII domain that must be an IPv4 address, turns it into a 32-bit number and
 * writes that as dotted decimal. The host parser asks ends_in_number first; after a yes, a failure
 * of parse_ipv4 makes the host invalid instead of leaving it an ordinary domain. Both drop one
 * trailing dot.
 */
#include "ipv4.hpp"

#include <array>
#include <charconv>

#include "ascii.hpp"

namespace url::detail {
namespace {

// Anything above this is out of range for every part; larger values saturate here so that
// long digit strings cannot overflow.
constexpr std::uint64_t kSaturated = std::uint64_t{1} << 33;

// The IPv4 number parser. nullopt on failure.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view part) noexcept {
  if (part.empty()) return std::nullopt;
  unsigned radix = 10;
  if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
    part.remove_prefix(2);
    radix = 16;
  } else if (part.size() >= 2 && part[0] == '0') {
    // Only one zero is dropped, as further ones are valid octal digits: "010" gives 8, while "08"
    // fails on the 8.
    part.remove_prefix(1);
    radix = 8;
  }
  std::uint64_t value = 0;
  for (char c : part) {
    unsigned digit = 0;
    if (radix == 16) {
      if (!is_ascii_hex_digit(c)) return std::nullopt;
      digit = hex_value(c);
    } else {
      if (c < '0' || c >= static_cast<char>('0' + radix)) return std::nullopt;
      digit = static_cast<unsigned>(c - '0');
    }
    value = value * radix + digit;
    // The cap leaves room for the next round, since 2^33 * 16 + 15 fits in 64 bits, and it exceeds
    // the largest limit in parse_ipv4, 2^32, so a capped part is still refused.
    if (value > kSaturated) value = kSaturated;
  }
  return value;  // an empty remainder ("0x", "0") is zero
}

// The last label of `domain`, ignoring one trailing dot; nullopt if there is none.
std::optional<std::string_view> last_label(std::string_view domain) noexcept {
  if (!domain.empty() && domain.back() == '.') {
    domain.remove_suffix(1);
    if (domain.empty()) return std::nullopt;
  }
  const auto dot = domain.rfind('.');
  return dot == std::string_view::npos ? domain : domain.substr(dot + 1);
}

}  // namespace

bool ends_in_number(std::string_view domain) noexcept {
  const auto last = last_label(domain);
  if (!last || last->empty()) return false;
  // The digits need not form a valid number: "09" counts here and then fails in parse_ipv4.
  bool all_digits = true;
  for (char c : *last) all_digits = all_digits && is_ascii_digit(c);
  if (all_digits) return true;
  if (last->size() < 2 || (*last)[0] != '0' || ((*last)[1] != 'x' && (*last)[1] != 'X')) {
    return false;
  }
  for (char c : last->substr(2)) {
    if (!is_ascii_hex_digit(c)) return false;
  }
  return true;
}

std::optional<std::uint32_t> parse_ipv4(std::string_view domain) noexcept {
  if (!domain.empty() && domain.back() == '.') domain.remove_suffix(1);
  std::array<std::uint64_t, 4> numbers{};
  std::size_t count = 0;
  std::size_t start = 0;
  while (true) {
    const auto dot = domain.find('.', start);
    const auto part =
        domain.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (count == numbers.size()) return std::nullopt;  // more than four parts
    const auto n = parse_ipv4_number(part);
    if (!n) return std::nullopt;
    numbers[count++] = *n;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  for (std::size_t i = 0; i + 1 < count; ++i) {
    if (numbers[i] > 255) return std::nullopt;
  }
  // The last part fills the 5 - count bytes left by the others. In "192.168.257" count is 3, so
  // the limit is 65536 and 257 spreads over two bytes, giving 192.168.1.1.
  const std::uint64_t limit = std::uint64_t{1} << (8 * (5 - count));
  if (numbers[count - 1] >= limit) return std::nullopt;
  std::uint64_t address = numbers[count - 1];
  for (std::size_t i = 0; i + 1 < count; ++i) address += numbers[i] << (8 * (3 - i));
  return static_cast<std::uint32_t>(address);
}

void append_ipv4(std::string& out, std::uint32_t address) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    char digits[3];
    const auto byte = static_cast<unsigned>((address >> shift) & 0xFF);
    const auto r = std::to_chars(digits, digits + sizeof digits, byte);
    out.append(digits, r.ptr);
    if (shift != 0) out += '.';
  }
}

}  // namespace url::detail
