// Text at the Windows boundary: the shell speaks UTF-8, the system UTF-16. Windows only.
#pragma once

#include <string>
#include <string_view>

namespace shell::paths {

// Invalid UTF-8 becomes U+FFFD.
[[nodiscard]] std::wstring to_utf16(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
[[nodiscard]] std::string to_utf8(std::wstring_view utf16);

}  // namespace shell::paths
