/*
 * Maps keys and mouse buttons to actions by searching small constant tables, and steps the zoom
 * level through a fixed list. It keeps no state: the caller passes in the current level and
 * applies the result.
 */
#include "core/shortcuts.hpp"

#include <array>

namespace shell::core {

namespace {

constexpr std::uint8_t kControlShift = kControl | kShift;

// "+" is a shifted key on some layouts and a plain one on others (Spanish), so both count.
constexpr std::array kKeys = {
    KeyShortcut{kNoModifier, "F5", Action::Reload},
    KeyShortcut{kControl, "r", Action::Reload},
    KeyShortcut{kControlShift, "r", Action::ReloadBypassingCache},
    KeyShortcut{kControl, "F5", Action::ReloadBypassingCache},
    KeyShortcut{kAlt, "Left", Action::Back},
    KeyShortcut{kAlt, "Right", Action::Forward},
    KeyShortcut{kNoModifier, "Back", Action::Back},  // a keyboard's own browser keys
    KeyShortcut{kNoModifier, "Forward", Action::Forward},
    KeyShortcut{kControl, "plus", Action::ZoomIn},
    KeyShortcut{kControlShift, "plus", Action::ZoomIn},
    KeyShortcut{kControl, "equal", Action::ZoomIn},
    KeyShortcut{kControl, "KP_Add", Action::ZoomIn},
    KeyShortcut{kControl, "minus", Action::ZoomOut},
    KeyShortcut{kControl, "KP_Subtract", Action::ZoomOut},
    KeyShortcut{kControl, "0", Action::ZoomReset},
    KeyShortcut{kControl, "KP_0", Action::ZoomReset},
    KeyShortcut{kControl, "p", Action::Print},
    KeyShortcut{kControl, "f", Action::Find},
};

constexpr std::array kButtons = {
    ButtonShortcut{8, Action::Back},
    ButtonShortcut{9, Action::Forward},
};

// Must stay in ascending order: both zoom functions take the first step past the current level,
// from opposite ends.
constexpr std::array kZoomLevels = {0.3,  0.5, 0.67, 0.8, 0.9, 1.0, 1.1,
                                    1.25, 1.5, 1.75, 2.0, 2.5, 3.0};

}  // namespace

// Modifiers must match exactly, so Control+Shift+F5 finds nothing. The caller has to clear bits
// other than Control, Shift and Alt first.
std::optional<Action> action_for_key(std::string_view key, std::uint8_t modifiers) noexcept {
  for (const auto& shortcut : kKeys) {
    if (shortcut.key == key && shortcut.modifiers == modifiers) return shortcut.action;
  }
  return std::nullopt;
}

std::optional<Action> action_for_button(unsigned button) noexcept {
  for (const auto& shortcut : kButtons) {
    if (shortcut.button == button) return shortcut.action;
  }
  return std::nullopt;
}

double zoom_in(double level) noexcept {
  for (double step : kZoomLevels) {
    // The margin absorbs rounding: a level read back as 1.0999999 counts as 1.1 and goes to 1.25,
    // not to 1.1 again. A level between steps, such as 0.85, goes to 0.9.
    if (step > level + 1e-6) return step;
  }
  return kZoomLevels.back();
}

double zoom_out(double level) noexcept {
  for (auto it = kZoomLevels.rbegin(); it != kZoomLevels.rend(); ++it) {
    if (*it < level - 1e-6) return *it;
  }
  // At or below the lowest step the result is 0.3, even if the level was smaller.
  return kZoomLevels.front();
}

}  // namespace shell::core
