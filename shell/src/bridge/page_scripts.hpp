// The two scripts of the page bridge.
//
// The relay runs in a private script world in every frame, where page scripts cannot reach
// it: it takes requests that the page API hands it through DOM events on the document,
// stamps them with its own frame's location and whether that frame is the top one, posts
// them to the shell's message handler (registered in the same world) and hands the answer
// back. The page API runs in the page's own world and offers window.shellBridge.
#pragma once

#include <string_view>

namespace shell::bridge {

inline constexpr std::string_view kScriptWorld = "shell-bridge";
inline constexpr std::string_view kMessageHandler = "shellBridge";

// Both scripts are plain ES2020, independent of the engine's message API except for the
// `post` function the relay is given, which a backend binds to its own message handler.
[[nodiscard]] std::string_view relay_script() noexcept;
[[nodiscard]] std::string_view page_api_script() noexcept;

}  // namespace shell::bridge
