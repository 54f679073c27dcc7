/*
 * Compresses a whole buffer in one encoder call, into an output sized beforehand for the worst
 * case; encoder failures come back as text.
 */
#include "brotli_encode.hpp"

#include <brotli/encode.h>

namespace embed {

std::expected<std::vector<std::uint8_t>, std::string> brotli_compress(
    std::span<const std::uint8_t> input) {
  std::size_t size = BrotliEncoderMaxCompressedSize(input.size());
  if (size == 0) return std::unexpected("input too large for one Brotli stream");
  std::vector<std::uint8_t> out(size);
  if (BrotliEncoderCompress(kQuality, kWindowBits, BROTLI_MODE_GENERIC, input.size(), input.data(),
                            &size, out.data()) != BROTLI_TRUE) {
    return std::unexpected("the Brotli encoder failed");
  }
  // The encoder has replaced the capacity in size with the bytes written.
  out.resize(size);
  return out;
}

}  // namespace embed
