// What the embedder makes of a folder: every file, nested ones too, under a key of its path,
// in a fixed order (resources first, then pages), each the whole file.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "generated/fixture_assets.hpp"

namespace {

TEST(Embedder, KeysEveryFileOfTheFolderInItsFixedOrder) {
  std::vector<std::string_view> keys;
  for (const auto& entry : fixture_assets::table().entries) keys.push_back(entry.key);
  EXPECT_EQ(keys, (std::vector<std::string_view>{"/a b.txt", "/empty.js", "/sub/ni\xC3\xB1o.css",
                                                 "/index.html", "/sub/page.htm"}));
}

TEST(Embedder, EachEntryHoldsItsWholeFile) {
  const auto assets = shell::make_embedded_assets(fixture_assets::table());
  for (const auto& entry : fixture_assets::table().entries) {
    SCOPED_TRACE(std::string(entry.key));
    std::ifstream in(std::string(VORNAK_FIXTURE_FRONTEND) + std::string(entry.key),
                     std::ios::binary);
    ASSERT_TRUE(in);
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()};
    EXPECT_EQ(assets->get(entry.key), file);
  }
}

}  // namespace
