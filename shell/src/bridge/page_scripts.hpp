// The page bridge's engine-neutral script: the page API, window.shellBridge.
//
// It hands each request to a relay as a DOM event on the document ("shell-bridge:request",
// detail: JSON text {id, operation, args}) and takes the answer from another
// ("shell-bridge:answer", detail: JSON text {id, ok, value | error}). The relay is the
// engine-specific part, and each backend brings its own (linux/bridge.cpp,
// windows/bridge.cpp): it posts the request to the shell over the engine's message channel,
// and the shell takes the sender's identity from the engine, never from the request.
#pragma once

#include <string_view>

namespace shell::bridge {

// Plain ES2020, in every frame at document start.
[[nodiscard]] std::string_view page_api_script() noexcept;

}  // namespace shell::bridge
