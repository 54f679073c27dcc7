// The host parser: IPv6 in brackets, opaque hosts of non-special schemes, and domains (with
// domain to ASCII and IPv4 detection) of special schemes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "url/url.hpp"

namespace url::detail {

// Parses `input` (valid UTF-8, no tab or newline) and appends the serialized host to `out`.
// On failure `out` is left as it was and the reason is returned.
[[nodiscard]] std::optional<ParseError::Code> append_host(std::string& out, std::string_view input,
                                                          bool special);

}  // namespace url::detail
