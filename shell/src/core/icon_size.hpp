// The edge length of the default window icon, from what the system reports.
#pragma once

namespace shell::core {

inline constexpr int kFallbackIconSize = 32;

// The system's icon size when it reports one; otherwise (zero, or a negative value from a
// failed query) 32 pixels.
[[nodiscard]] constexpr int icon_size_or_fallback(int reported) noexcept {
  return reported > 0 ? reported : kFallbackIconSize;
}

}  // namespace shell::core
