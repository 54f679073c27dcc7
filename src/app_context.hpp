// Everything the application bakes in, assembled into the shell's context.
#pragma once

#include <cstdint>
#include <span>

#include "shell/assets.hpp"
#include "shell/context.hpp"

namespace vornak {

// Assembles the configuration, package information, permission authority, the given asset
// table and the default window icon made from `window_artwork` (a PNG; may be empty). Throws
// only when a baked-in value is malformed (the version text), which start-up treats as fatal.
[[nodiscard]] shell::Context build_application_context(
    shell::AssetTable assets, std::span<const std::uint8_t> window_artwork);

}  // namespace vornak
