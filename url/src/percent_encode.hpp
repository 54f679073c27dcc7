// Percent-encode sets and percent-encoding / -decoding of UTF-8 text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace url::detail {

// Each set is a bit; a byte belongs to a set when its table entry has that bit.
enum EncodeSet : std::uint8_t {
  kC0ControlSet = 1 << 0,
  kFragmentSet = 1 << 1,
  kQuerySet = 1 << 2,
  kSpecialQuerySet = 1 << 3,
  kPathSet = 1 << 4,
  kUserinfoSet = 1 << 5,
};

namespace tables {
constexpr std::array<std::uint8_t, 256> make_encode_table() {
  std::array<std::uint8_t, 256> t{};
  auto add = [&t](std::string_view chars, std::uint8_t sets) {
    for (char c : chars) t[static_cast<unsigned char>(c)] |= sets;
  };
  constexpr std::uint8_t all =
      kC0ControlSet | kFragmentSet | kQuerySet | kSpecialQuerySet | kPathSet | kUserinfoSet;
  // The C0 control set: C0 controls and everything above '~'. Every set contains it.
  for (int b = 0; b < 0x20; ++b) t[static_cast<std::size_t>(b)] = all;
  for (int b = 0x7F; b < 0x100; ++b) t[static_cast<std::size_t>(b)] = all;
  add(" \"<>`", kFragmentSet);
  add(" \"#<>", kQuerySet | kSpecialQuerySet | kPathSet | kUserinfoSet);
  add("'", kSpecialQuerySet);
  add("?^`{}", kPathSet | kUserinfoSet);
  add("/:;=@[\\]|", kUserinfoSet);
  return t;
}
}  // namespace tables

inline constexpr std::array<std::uint8_t, 256> kEncodeTable = tables::make_encode_table();

// Bytes that end a component. Each set is a bit, as above.
enum StopSet : std::uint8_t {
  kStopNone = 0,
  kStopPath = 1 << 0,         // / ? #
  kStopSpecialPath = 1 << 1,  // / ? # and backslash, in special URLs
  kStopOpaquePath = 1 << 2,   // ? #
  kStopQuery = 1 << 3,        // #
};

namespace tables {
constexpr std::array<std::uint8_t, 256> make_stop_table() {
  std::array<std::uint8_t, 256> t{};
  t['/'] = kStopPath | kStopSpecialPath;
  t['\\'] = kStopSpecialPath;
  t['?'] = kStopPath | kStopSpecialPath | kStopOpaquePath;
  t['#'] = kStopPath | kStopSpecialPath | kStopOpaquePath | kStopQuery;
  return t;
}
}  // namespace tables

inline constexpr std::array<std::uint8_t, 256> kStopTable = tables::make_stop_table();

namespace tables {
// Both tables in one: encode sets in the low byte, stop sets in the high byte.
constexpr std::array<std::uint16_t, 256> make_class_table() {
  std::array<std::uint16_t, 256> t{};
  for (std::size_t b = 0; b < 256; ++b) {
    t[b] = static_cast<std::uint16_t>(kEncodeTable[b] | (kStopTable[b] << 8));
  }
  return t;
}
}  // namespace tables

inline constexpr std::array<std::uint16_t, 256> kClassTable = tables::make_class_table();

// Index of the first byte of `text` in `stop`, or text.size().
[[nodiscard]] constexpr std::size_t find_stop(std::string_view text, StopSet stop) noexcept {
  std::size_t i = 0;
  while (i < text.size() && (kStopTable[static_cast<unsigned char>(text[i])] & stop) == 0) ++i;
  return i;
}

constexpr bool in_set(unsigned char byte, EncodeSet set) noexcept {
  return (kEncodeTable[byte] & set) != 0;
}

// Appends `text` (valid UTF-8) to `out`, each byte of the set written as %XX. Since every set
// contains all non-ASCII bytes, this is the Standard's UTF-8 percent-encode of each code point.
// Stops at the first byte in `stop` and returns its index (text.size() if there is none): one
// pass both finds the end of a component and encodes it.
std::size_t append_percent_encoded(std::string& out, std::string_view text, EncodeSet set,
                                   StopSet stop = kStopNone);

// The percent-decode of `text` as bytes: each %XX becomes the byte XX, anything else is kept.
[[nodiscard]] std::string percent_decode(std::string_view text);

}  // namespace url::detail
