/*
 * Refuses window sizes that are not usable numbers, and turns logical sizes into the integers a
 * toolkit takes.
 */
#include "core/window_size.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace shell::core {

Result<void> check_window_sizes(double width, double height,
                                const std::optional<std::pair<double, double>>& min_size) {
  const auto positive = [](double size) { return std::isfinite(size) && size > 0; };
  const auto not_negative = [](double size) { return std::isfinite(size) && size >= 0; };
  if (!positive(width) || !positive(height)) return fail("a window needs a positive inner size");
  if (min_size && (!not_negative(min_size->first) || !not_negative(min_size->second))) {
    return fail("a window's minimum inner size must be finite and not negative");
  }
  return {};
}

int whole_pixels(double logical) noexcept {
  constexpr double kMax = std::numeric_limits<int>::max();
  if (!(logical > 0)) return 0;  // NaN too
  // The clamp must come before the cast, since converting a double beyond int's range is
  // undefined: 3e9 gives 2147483647, while 10.5 rounds to 11.
  return static_cast<int>(std::round(std::min(logical, kMax)));
}

}  // namespace shell::core
