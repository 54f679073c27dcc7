// Decode time of each baked-in asset through the asset interface: what one request to the
// local origin costs before the engine sees a byte.
#include <benchmark/benchmark.h>

#include <string>

#include "generated/app_assets.hpp"

namespace {

void decode_asset(benchmark::State& state, const shell::EmbeddedAsset& asset) {
  const auto assets = shell::make_embedded_assets(app_assets::table());
  std::size_t decoded = 0;
  for (auto _ : state) {
    auto bytes = assets->get(asset.key);
    if (!bytes) {
      state.SkipWithError("the asset does not decode");
      return;
    }
    decoded = bytes->size();
    benchmark::DoNotOptimize(bytes->data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * decoded));
  state.counters["stored_bytes"] = static_cast<double>(asset.brotli.size());
  state.counters["decoded_bytes"] = static_cast<double>(decoded);
}

const bool registered = [] {
  for (const shell::EmbeddedAsset& asset : app_assets::table().entries) {
    benchmark::RegisterBenchmark(("decode_asset " + std::string(asset.key)).c_str(), &decode_asset,
                                 asset)
        ->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
