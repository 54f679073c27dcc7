#include "core/window_size.hpp"

#include <cmath>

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

}  // namespace shell::core
