// The checks every window's sizes pass before a backend sees them, and the whole pixels a
// backend gives its toolkit.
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

// A size in logical pixels as the toolkit's whole number: rounded to the nearest, at most
// INT_MAX (a finite size past it would not fit the toolkit's int), never negative.
[[nodiscard]] int whole_pixels(double logical) noexcept;

}  // namespace shell::core
