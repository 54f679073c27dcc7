// Decoding one complete Brotli stream (RFC 7932).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace shell::assets {

// The decoded bytes, or nullopt unless `stream` is exactly one complete, valid stream: a
// truncated or corrupted stream, or one followed by stray bytes, yields nothing, never a part.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> brotli_decode(
    std::span<const std::uint8_t> stream);

}  // namespace shell::assets
