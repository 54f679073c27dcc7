// Everything the application bakes in, assembled into the shell's context.
#pragma once

#include "shell/assets.hpp"
#include "shell/context.hpp"

namespace vornak {

// Assembles the configuration, package information, default window icon, permission
// authority and the given asset table. Throws only when a baked-in value is malformed (the
// version text), which start-up treats as fatal.
[[nodiscard]] shell::Context build_application_context(shell::AssetTable assets);

}  // namespace vornak
