// The asset table generated from splash/: what was stored, and that any standard decoder
// reads it back as the very files of the folder.
#include <brotli/decode.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "generated/app_assets.hpp"

namespace {

std::vector<std::uint8_t> read_splash_file(std::string_view key) {
  std::ifstream in(std::string(VORNAK_SPLASH_DIR) + std::string(key), std::ios::binary);
  EXPECT_TRUE(in) << key;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The window size a stream declares in its header (RFC 7932, section 9.1).
int declared_window_bits(std::span<const std::uint8_t> stream) {
  const unsigned first = stream[0];
  if ((first & 1) == 0) return 16;
  const unsigned n = (first >> 1) & 7;
  if (n != 0) return 17 + static_cast<int>(n);
  const unsigned m = (first >> 4) & 7;
  return m == 1 ? -1 : (m == 0 ? 17 : 8 + static_cast<int>(m));
}

TEST(EmbeddedTable, HoldsTheFrontendFilesInStoredOrderWithoutCspHashes) {
  const shell::AssetTable table = app_assets::table();
  ASSERT_EQ(table.entries.size(), 2u);
  EXPECT_EQ(table.entries[0].key, "/logo-white.png");
  EXPECT_EQ(table.entries[1].key, "/index.html");
  EXPECT_TRUE(table.global_csp_hashes.empty());
  EXPECT_TRUE(table.page_csp_hashes.empty());
}

TEST(EmbeddedTable, EachStreamIsOneStandardStreamOfItsWholeFile) {
  for (const shell::EmbeddedAsset& asset : app_assets::table().entries) {
    SCOPED_TRACE(std::string(asset.key));
    const std::vector<std::uint8_t> file = read_splash_file(asset.key);
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(declared_window_bits(asset.brotli), 22);

    // The library's one-shot decoder, told the exact size: it must fill it and finish.
    std::vector<std::uint8_t> decoded(file.size() + 1);
    std::size_t decoded_size = decoded.size();
    ASSERT_EQ(BrotliDecoderDecompress(asset.brotli.size(), asset.brotli.data(), &decoded_size,
                                      decoded.data()),
              BROTLI_DECODER_RESULT_SUCCESS);
    decoded.resize(decoded_size);
    EXPECT_EQ(decoded, file);
    EXPECT_LT(asset.brotli.size(), file.size());
  }
}

TEST(EmbeddedTable, ServesTheFilesThroughTheAssetInterface) {
  const auto assets = shell::make_embedded_assets(app_assets::table());
  for (std::string_view key : {"/logo-white.png", "/index.html"}) {
    const auto bytes = assets->get(key);
    ASSERT_TRUE(bytes) << key;
    EXPECT_EQ(*bytes, read_splash_file(key)) << key;
    EXPECT_TRUE(assets->csp_hashes(key).empty()) << key;
  }
}

}  // namespace
