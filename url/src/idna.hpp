// Domain to ASCII for the labels that need IDNA processing (those with non-ASCII code points and
// "xn--" labels, and the labels after them): UTS #46 ToASCII with the options
// the WHATWG URL Standard uses (CheckHyphens, UseSTD3ASCIIRules and VerifyDnsLength false;
// CheckBidi and CheckJoiners true; nontransitional processing; an "xn--" label must be valid
// Punycode that decodes to a valid label with a non-ASCII code point). One implementation per
// platform: ICU on Linux, the system's facilities on Windows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace url::detail {

// `utf8` is valid UTF-8. Returns the ASCII result (before the forbidden-code-point check), or
// nullopt when ToASCII records an error.
[[nodiscard]] std::optional<std::string> domain_to_ascii_idna(std::string_view utf8);

}  // namespace url::detail
