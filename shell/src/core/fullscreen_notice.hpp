// What the window says while a page fills the screen: whose page it is and how to leave. The
// notice is drawn by the window, out of the page's reach.
#pragma once

#include <string>
#include <string_view>

namespace shell::core {

// How to leave, always part of the notice.
inline constexpr std::string_view kLeaveFullscreen = "Pulsa Esc para salir de la pantalla completa";

// The notice for the window's top document at `top_document`: its host
// ("vornak.es ocupa toda la pantalla. Pulsa Esc ..."), or "Esta página" for an address without
// one. The engines do not say which frame asked, so the notice names the window's page, whose
// host the user can check.
[[nodiscard]] std::string fullscreen_notice(std::string_view top_document);

}  // namespace shell::core
