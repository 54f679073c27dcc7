// The checks every window's sizes pass before a backend sees them.
#pragma once

#include <optional>
#include <utility>

#include "shell/error.hpp"

namespace shell::core {

// A window's inner size must be a finite positive number of logical pixels each way, and its
// minimum inner size, when it has one, finite and not negative. NaN passes no comparison, so it
// is refused like any other such size.
[[nodiscard]] Result<void> check_window_sizes(
    double width, double height, const std::optional<std::pair<double, double>>& min_size);

}  // namespace shell::core
