// One-shot Brotli compression of a whole file into one standard stream.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

namespace embed {

// Quality 11 with a 22-bit window: the densest standard stream, readable by any decoder.
inline constexpr int kQuality = 11;
inline constexpr int kWindowBits = 22;

std::expected<std::vector<std::uint8_t>, std::string> brotli_compress(
    std::span<const std::uint8_t> input);

}  // namespace embed
