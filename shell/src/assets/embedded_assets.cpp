// The asset interface over a table of Brotli streams compiled into the program.
#include <string>
#include <unordered_map>

#include "assets/brotli_decode.hpp"
#include "shell/assets.hpp"

namespace shell {
namespace {

class EmbeddedAssets final : public Assets {
 public:
  explicit EmbeddedAssets(AssetTable table) : table_(table) {
    // An index over the static data, built once; no stream is decoded here. Should a key
    // appear twice, the first entry wins.
    for (const EmbeddedAsset& asset : table_.entries) streams_.emplace(asset.key, asset.brotli);
  }

  std::optional<std::vector<std::uint8_t>> get(std::string_view key) const override {
    const auto it = streams_.find(key);
    if (it == streams_.end()) return std::nullopt;
    return assets::brotli_decode(it->second);
  }

  std::vector<std::string> csp_hashes(std::string_view key) const override {
    std::vector<std::string> hashes(table_.global_csp_hashes.begin(),
                                    table_.global_csp_hashes.end());
    for (const PageCspHashes& page : table_.page_csp_hashes) {
      if (page.key == key) hashes.insert(hashes.end(), page.hashes.begin(), page.hashes.end());
    }
    return hashes;
  }

 private:
  AssetTable table_;
  std::unordered_map<std::string_view, std::span<const std::uint8_t>> streams_;
};

}  // namespace

std::unique_ptr<const Assets> make_embedded_assets(AssetTable table) {
  return std::make_unique<const EmbeddedAssets>(table);
}

}  // namespace shell
