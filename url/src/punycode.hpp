// Punycode (RFC 3492), the encoding of an "xn--" label, for the IDNA paths that cannot rely on
// a system library to check such labels.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace url::detail {

// Decodes the part of a label after "xn--". Fails on anything but basic code points, on a
// digit sequence that ends early or overflows, and on a result outside Unicode's scalar
// values. Upper-case letters are read as their lower-case forms.
[[nodiscard]] std::optional<std::u32string> punycode_decode(std::string_view encoded);

// Encodes code points to the part of a label after "xn--"; fails only on overflow.
[[nodiscard]] std::optional<std::string> punycode_encode(std::u32string_view decoded);

// The code points of an "xn--" label (any case), when it is one that domain to ASCII can
// accept before the label itself is validated: all ASCII, valid Punycode, decoding to a
// non-empty text with a non-ASCII code point, and the very encoding of that text (so no other
// spelling of it). nullopt otherwise.
[[nodiscard]] std::optional<std::u32string> decode_ace_label(std::string_view label);

}  // namespace url::detail
