/*
 * Converts between Unicode code points and Punycode, where ASCII characters come first and the
 * rest follow as variable-length numbers giving both value and position. Decoder and encoder step
 * through the same n, bias and delta states, so they must share the constants, adapt and
 * threshold. The label check runs both: it decodes, then encodes again and compares.
 */
#include "punycode.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace url::detail {
namespace {

constexpr std::uint32_t kBase = 36;
constexpr std::uint32_t kTMin = 1;
constexpr std::uint32_t kTMax = 26;
constexpr std::uint32_t kSkew = 38;
constexpr std::uint32_t kDamp = 700;
constexpr std::uint32_t kInitialBias = 72;
constexpr std::uint32_t kInitialN = 0x80;
constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();

// Picks the bias for the next number from the size of the last one. The first delta is damped far
// more, by 700 instead of 2, and the loop then divides by 35 until the value is at most 455.
std::uint32_t adapt(std::uint32_t delta, std::uint32_t points, bool first) noexcept {
  delta = first ? delta / kDamp : delta / 2;
  delta += delta / points;
  std::uint32_t k = 0;
  while (delta > ((kBase - kTMin) * kTMax) / 2) {
    delta /= kBase - kTMin;
    k += kBase;
  }
  return k + (kBase - kTMin + 1) * delta / (delta + kSkew);
}

std::optional<std::uint32_t> digit_value(char c) noexcept {
  if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0' + 26);
  if (c >= 'a' && c <= 'z') return static_cast<std::uint32_t>(c - 'a');
  if (c >= 'A' && c <= 'Z') return static_cast<std::uint32_t>(c - 'A');
  return std::nullopt;
}

char digit_char(std::uint32_t d) noexcept {
  return static_cast<char>(d < 26 ? 'a' + d : '0' + (d - 26));
}

// Clamps k - bias to 1..26. With bias 72, k = 36 and 72 give 1, and k = 108 gives 26. A digit
// below the threshold ends its number.
std::uint32_t threshold(std::uint32_t k, std::uint32_t bias) noexcept {
  if (k <= bias) return kTMin;
  if (k >= bias + kTMax) return kTMax;
  return k - bias;
}

bool is_scalar_value(std::uint32_t c) noexcept {
  return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

}  // namespace

std::optional<std::u32string> punycode_decode(std::string_view encoded) {
  std::u32string out;
  // The last hyphen is the delimiter, since the basic characters may contain hyphens themselves.
  const std::size_t delimiter = encoded.rfind('-');
  std::size_t in = 0;
  if (delimiter != std::string_view::npos) {
    for (std::size_t i = 0; i < delimiter; ++i) {
      const auto c = static_cast<unsigned char>(encoded[i]);
      if (c >= 0x80) return std::nullopt;
      out.push_back(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    }
    in = delimiter + 1;
  }
  std::uint32_t n = kInitialN;
  std::uint32_t bias = kInitialBias;
  std::uint32_t i = 0;
  while (in < encoded.size()) {
    const std::uint32_t old_i = i;
    std::uint32_t w = 1;
    for (std::uint32_t k = kBase;; k += kBase) {
      if (in >= encoded.size()) return std::nullopt;
      const auto digit = digit_value(encoded[in++]);
      // Dividing first shows that i + digit * w fits in 32 bits before it is computed.
      if (!digit || *digit > (kMax - i) / w) return std::nullopt;
      i += *digit * w;
      const std::uint32_t t = threshold(k, bias);
      if (*digit < t) break;
      if (w > kMax / (kBase - t)) return std::nullopt;
      w *= kBase - t;
    }
    const auto points = static_cast<std::uint32_t>(out.size() + 1);
    bias = adapt(i - old_i, points, old_i == 0);
    if (i / points > kMax - n) return std::nullopt;
    // i counts insert positions, and each full round of them moves n up by one. For "bcher-kva", i
    // is 10 + 21 * 35 = 745 with 6 points, so n = 128 + 124 = 252 and the position is 1, giving
    // "bücher".
    n += i / points;
    i %= points;
    if (!is_scalar_value(n)) return std::nullopt;
    out.insert(out.begin() + i, static_cast<char32_t>(n));
    ++i;
  }
  return out;
}

std::optional<std::string> punycode_encode(std::u32string_view decoded) {
  std::string out;
  for (char32_t c : decoded) {
    if (c < 0x80) out.push_back(static_cast<char>(c));
  }
  const std::size_t basic = out.size();
  if (basic > 0) out.push_back('-');
  std::uint32_t n = kInitialN;
  std::uint32_t bias = kInitialBias;
  std::uint32_t delta = 0;
  std::size_t handled = basic;
  while (handled < decoded.size()) {
    std::uint32_t m = kMax;
    for (char32_t c : decoded) {
      // Finds the smallest code point not yet written, as everything below n is done.
      if (c >= n && c < m) m = c;
    }
    const auto next = static_cast<std::uint32_t>(handled + 1);
    if (m - n > (kMax - delta) / next) return std::nullopt;
    delta += (m - n) * next;
    n = m;
    for (char32_t c : decoded) {
      // Counts the smaller code points that the decoder's position must pass; a wrap to zero means
      // overflow.
      if (c < n && ++delta == 0) return std::nullopt;
      if (c != n) continue;
      std::uint32_t q = delta;
      for (std::uint32_t k = kBase;; k += kBase) {
        const std::uint32_t t = threshold(k, bias);
        if (q < t) break;
        out.push_back(digit_char(t + (q - t) % (kBase - t)));
        q = (q - t) / (kBase - t);
      }
      out.push_back(digit_char(q));
      bias = adapt(delta, static_cast<std::uint32_t>(handled + 1), handled == basic);
      delta = 0;
      ++handled;
    }
    // Matches the decoder, whose position also moves past the last insertion before n grows.
    ++delta;
    ++n;
  }
  return out;
}

std::optional<std::u32string> decode_ace_label(std::string_view label) {
  // The first four characters are skipped without being compared to "xn--", so the caller must
  // have matched the prefix.
  if (label.size() < 4) return std::nullopt;
  std::string lowered(label.substr(4));
  for (char& c : lowered) {
    if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  }
  auto decoded = punycode_decode(lowered);
  if (!decoded || decoded->empty()) return std::nullopt;
  if (std::ranges::all_of(*decoded, [](char32_t c) { return c < 0x80; })) return std::nullopt;
  // The encoder writes lower-case digits, so the comparison needs the lowered text. A failed
  // encoding also compares unequal and is rejected.
  if (punycode_encode(*decoded) != lowered) return std::nullopt;
  return decoded;
}

}  // namespace url::detail
