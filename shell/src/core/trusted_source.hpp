// Whether a window trusts the origin behind an address: a frame's origin, a download's source.
#pragma once

#include <string_view>

#include "shell/window.hpp"

namespace shell::core {

// The origin of `address` (the origin inside a blob: URL) handed to the hook. An address that
// does not parse, or whose origin is opaque ("null": data:, about:, sandboxed frames, custom
// schemes), is untrusted without a call; with no hook every address is trusted.
[[nodiscard]] bool is_trusted_source(const TrustHook& hook, std::string_view address);

}  // namespace shell::core
