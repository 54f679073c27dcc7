// Domain to ASCII for domains with non-ASCII code points: UTS #46 ToASCII with the options
// the WHATWG URL Standard uses (CheckHyphens, UseSTD3ASCIIRules and VerifyDnsLength false;
// CheckBidi and CheckJoiners true; nontransitional processing). One implementation per
// platform: ICU on Linux, the system's facilities on Windows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace url::detail {

// `utf8` is valid UTF-8. Returns the ASCII result (before the forbidden-code-point check), or
// nullopt when ToASCII records an error.
[[nodiscard]] std::optional<std::string> domain_to_ascii_nonascii(std::string_view utf8);

}  // namespace url::detail
