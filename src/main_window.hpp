// The setup step: the one window, on the service's dashboard.
#pragma once

#include <string_view>

#include "shell/app.hpp"
#include "shell/error.hpp"
#include "url/url.hpp"

namespace vornak {

inline constexpr std::string_view START_URL = "https://vornak.es/dashboard/";

// Parses START_URL-like text; a text that does not parse is a fatal start-up error.
[[nodiscard]] url::Url parse_start_url(std::string_view text);

// Builds the window `main` on START_URL with the navigation hook installed.
shell::Result<void> create_main_window(shell::App& app);

}  // namespace vornak
