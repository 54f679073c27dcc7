// The window's keys and mouse buttons, and the actions they run. This is the one place to add a
// shortcut. Backends whose web engine already gives these keys (WebView2 on Windows) do not use
// the table; the GTK backend does.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace shell::core {

enum class Action : std::uint8_t {
  Reload,
  ReloadBypassingCache,
  Back,
  Forward,
  ZoomIn,
  ZoomOut,
  ZoomReset,
  Print,
  Find,
};

enum Modifier : std::uint8_t {
  kNoModifier = 0,
  kControl = 1 << 0,
  kShift = 1 << 1,
  kAlt = 1 << 2,
};

struct KeyShortcut {
  std::uint8_t modifiers;  // exactly these of Control, Shift and Alt are held
  std::string_view key;    // an X keysym name, in lower case for letters ("r", "F5", "KP_Add")
  Action action;
};

struct ButtonShortcut {
  unsigned button;  // X button number
  Action action;
};

// Every key the window takes for itself; the page gets all others.
[[nodiscard]] std::span<const KeyShortcut> key_shortcuts() noexcept;
// Mouse buttons with no modifier held.
[[nodiscard]] std::span<const ButtonShortcut> button_shortcuts() noexcept;

// The action of a key, given its keysym name (letters in lower case) and the modifiers held.
[[nodiscard]] std::optional<Action> action_for_key(std::string_view key,
                                                   std::uint8_t modifiers) noexcept;
[[nodiscard]] std::optional<Action> action_for_button(unsigned button) noexcept;

// Ctrl + wheel zooms; these step through the usual zoom levels, staying within them.
[[nodiscard]] double zoom_in(double level) noexcept;
[[nodiscard]] double zoom_out(double level) noexcept;
inline constexpr double kDefaultZoom = 1.0;

}  // namespace shell::core
