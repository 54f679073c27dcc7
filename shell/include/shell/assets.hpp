// The baked-in asset table and the interface through which the shell reads it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// One file of the frontend folder: its key ("/index.html") and one complete Brotli stream.
struct EmbeddedAsset {
  std::string_view key;
  std::span<const std::uint8_t> brotli;
};

struct PageCspHashes {
  std::string_view key;
  std::span<const std::string_view> hashes;
};

// Constant data emitted at build time; the spans point at static storage.
struct AssetTable {
  std::span<const EmbeddedAsset> entries;
  std::span<const std::string_view> global_csp_hashes;
  std::span<const PageCspHashes> page_csp_hashes;
};

// Read access to the assets. Implementations are immutable and safe to share across threads.
class Assets {
 public:
  virtual ~Assets() = default;
  // The decoded bytes, or nullopt when the key is absent or its stream does not decode
  // completely.
  [[nodiscard]] virtual std::optional<std::vector<std::uint8_t>> get(
      std::string_view key) const = 0;
  // The global hash sources together with those recorded for the key.
  [[nodiscard]] virtual std::vector<std::string> csp_hashes(std::string_view key) const = 0;
};

// Boxes a table of Brotli streams behind the asset interface; decodes on each get().
[[nodiscard]] std::unique_ptr<const Assets> make_embedded_assets(AssetTable table);

}  // namespace shell
