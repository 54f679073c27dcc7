#include "utf8.hpp"

#include <cstddef>

namespace url::detail {
namespace {

struct Sequence {
  std::size_t length;  // bytes consumed
  bool valid;          // false: the bytes form one ill-formed subpart, decoded as U+FFFD
};

// Reads the sequence at bytes[i] the way the Encoding Standard's UTF-8 decoder does: an
// invalid lead byte is one ill-formed byte; a valid lead byte followed by a byte outside the
// acceptable range (or by the end) is ill-formed up to, not including, that byte.
Sequence read_sequence(std::string_view bytes, std::size_t i) noexcept {
  const auto b0 = static_cast<unsigned char>(bytes[i]);
  if (b0 < 0x80) return {1, true};
  std::size_t needed = 0;
  unsigned char lower = 0x80;
  unsigned char upper = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    needed = 1;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    needed = 2;
    if (b0 == 0xE0) lower = 0xA0;
    if (b0 == 0xED) upper = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    needed = 3;
    if (b0 == 0xF0) lower = 0x90;
    if (b0 == 0xF4) upper = 0x8F;
  } else {
    return {1, false};
  }
  for (std::size_t k = 1; k <= needed; ++k) {
    if (i + k >= bytes.size()) return {k, false};
    const auto b = static_cast<unsigned char>(bytes[i + k]);
    if (b < lower || b > upper) return {k, false};
    lower = 0x80;
    upper = 0xBF;
  }
  return {needed + 1, true};
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) noexcept {
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    const Sequence s = read_sequence(bytes, i);
    if (!s.valid) return false;
    i += s.length;
  }
  return true;
}

std::string replace_invalid_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + 8);
  std::size_t i = 0;
  while (i < bytes.size()) {
    const Sequence s = read_sequence(bytes, i);
    if (s.valid) {
      out.append(bytes, i, s.length);
    } else {
      out += "\xEF\xBF\xBD";
    }
    i += s.length;
  }
  return out;
}

}  // namespace url::detail
