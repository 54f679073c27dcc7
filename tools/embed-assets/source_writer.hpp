// Writing C++ source text: byte arrays, string literals, and files replaced atomically.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace embed {

// `<declaration>[N] = {...};`, 16 bytes a line.
std::string byte_array(std::string_view declaration, std::span<const std::uint8_t> bytes);

// A C++ string literal for arbitrary bytes: printable ASCII as is, everything else octal.
std::string string_literal(std::string_view text);

// Writes `text` to `path` through a temporary file in the same folder, so a failed or
// interrupted run never leaves a half-written source behind.
std::expected<void, std::string> write_file(const std::filesystem::path& path,
                                            std::string_view text);

}  // namespace embed
