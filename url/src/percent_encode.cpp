/*
 * Percent-encodes text in one table-driven pass and turns %XX escapes back into bytes. The encoder
 * appends to the caller's string and returns the index where it stopped, so the caller can carry
 * on from there.
 */
#include "percent_encode.hpp"

#include "ascii.hpp"

namespace url::detail {

std::size_t append_percent_encoded(std::string& out, std::string_view text, EncodeSet set,
                                   StopSet stop) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::size_t run = 0;  // start of the pending run of bytes copied as they are
  // One lookup in the combined table passes over bytes that are in neither set.
  const auto mask = static_cast<std::uint16_t>(set | (stop << 8));
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((kClassTable[byte] & mask) == 0) continue;
    // Tested before encoding, so a stop byte is never written, even if the set contains it.
    if ((kStopTable[byte] & stop) != 0) break;
    out.append(text, run, i - run);
    const char escaped[3] = {'%', kHex[byte >> 4], kHex[byte & 0xF]};
    out.append(escaped, 3);
    run = i + 1;
  }
  out.append(text, run, i - run);
  return i;
}

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A cut-off escape such as "%4" is copied unchanged.
    if (text[i] == '%' && i + 2 < text.size() && is_ascii_hex_digit(text[i + 1]) &&
        is_ascii_hex_digit(text[i + 2])) {
      out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace url::detail
