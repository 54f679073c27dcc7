// A window's state kept across starts (its normal size, whether it was maximised, where it stood
// where the platform says so, and the page's zoom), the text of the file that keeps it, and the
// decision of what a new window takes from it given what the screen offers now.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace shell::core {

// The file's version: a file of any other version is not read.
inline constexpr int kWindowStateVersion = 1;

// A rectangle in the screen's device pixels (left, top, right and bottom edges, the last two
// outside it), as the desktop gives window and monitor areas.
struct ScreenRect {
  int left = 0, top = 0, right = 0, bottom = 0;

  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// What a window was when it was last saved.
struct SavedWindowState {
  double width = 0.0, height = 0.0;  // the normal (not maximised) client area, logical pixels
  bool maximized = false;
  bool full_screen = false;               // kept for the record; never restored
  std::optional<ScreenRect> normal_rect;  // where the normal window stood, where known
  double zoom = 1.0;

  friend bool operator==(const SavedWindowState&, const SavedWindowState&) = default;
};

// The state saved for the window `label` in a file's text; nullopt when the text is not such a
// file, is of another version, or holds nothing well formed for `label`.
[[nodiscard]] std::optional<SavedWindowState> parse_window_state(std::string_view text,
                                                                 std::string_view label);

// The file's new text: `old_text` (a file's text, or empty) with `label`'s state replaced by
// `state`. The states of other labels in a readable file of this version are kept.
[[nodiscard]] std::string format_window_state(std::string_view old_text, std::string_view label,
                                              const SavedWindowState& state);

// What the screen offers a window now.
struct ScreenOffer {
  // Whether a window may be placed where it asks (not on Wayland, which gives no positions).
  bool positions = false;
  // The monitors' areas; a saved position counts only while it meets one of them.
  std::span<const ScreenRect> monitors;
};

// A window's first size as its builder asked for it.
struct WindowDefaults {
  double width = 0.0, height = 0.0;
  std::optional<std::pair<double, double>> min_size;
};

// What a new window starts with.
struct RestoredWindow {
  double width = 0.0, height = 0.0;  // the normal client area, logical pixels
  bool maximized = false;
  std::optional<ScreenRect> normal_rect;  // only where the screen gives positions
  double zoom = 1.0;

  friend bool operator==(const RestoredWindow&, const RestoredWindow&) = default;
};

// The window's start from what was saved (nullopt: nothing readable was) and what the screen
// offers. A size below the minimum, or a position on no monitor, gives the defaults' size, not
// maximised, with no position; a zoom outside the zoom steps gives 100 %. Full screen is never
// restored.
[[nodiscard]] RestoredWindow restore_window(const std::optional<SavedWindowState>& saved,
                                            const WindowDefaults& defaults,
                                            const ScreenOffer& screen);

}  // namespace shell::core
