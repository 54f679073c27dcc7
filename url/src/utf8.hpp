// UTF-8 validation and the Encoding Standard's UTF-8 decode with replacement.
#pragma once

#include <string>
#include <string_view>

namespace url::detail {

[[nodiscard]] bool is_valid_utf8(std::string_view bytes) noexcept;

// `bytes` with each ill-formed sequence replaced by U+FFFD (EF BF BD), exactly as the
// Encoding Standard's UTF-8 decoder replaces them (one U+FFFD per maximal ill-formed
// subpart), so the result is valid UTF-8.
[[nodiscard]] std::string replace_invalid_utf8(std::string_view bytes);

}  // namespace url::detail
