// The window's keys and mouse buttons, and the actions they run. This is the one place to add a
// shortcut; a new action also needs its handler in the action table of each backend that uses
// these tables, which does not compile without it. Backends whose web engine already gives these
// keys (WebView2 on Windows) do not use the tables; the GTK backend does.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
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
  // Not an action: the number of actions. New actions go above it.
  Count,
};

inline constexpr std::size_t kActionCount = static_cast<std::size_t>(Action::Count);

// One action and what a backend runs for it.
template <class Handler>
struct ActionBinding {
  Action action;
  Handler run;
};

namespace detail {
// Called only when a table is wrong, so that its constant evaluation fails with these names.
void an_action_has_no_handler();
void an_action_is_bound_twice();
void not_an_action();
}  // namespace detail

// A backend's handlers, one for each action, at the action's index. Evaluated when the program
// is compiled: a table that leaves an action out, or binds one twice, does not compile.
template <class Handler, std::size_t N>
consteval std::array<Handler, kActionCount> action_table(
    const ActionBinding<Handler> (&bindings)[N]) {
  std::array<Handler, kActionCount> table{};
  std::array<bool, kActionCount> bound{};
  for (const auto& binding : bindings) {
    const auto index = static_cast<std::size_t>(binding.action);
    if (index >= kActionCount) detail::not_an_action();
    if (bound[index]) detail::an_action_is_bound_twice();
    bound[index] = true;
    table[index] = binding.run;
  }
  for (bool done : bound) {
    if (!done) detail::an_action_has_no_handler();
  }
  return table;
}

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

// The action of a key, given its keysym name (letters in lower case) and the modifiers held.
[[nodiscard]] std::optional<Action> action_for_key(std::string_view key,
                                                   std::uint8_t modifiers) noexcept;
[[nodiscard]] std::optional<Action> action_for_button(unsigned button) noexcept;

// Ctrl + wheel zooms; these step through the usual zoom levels, staying within them.
[[nodiscard]] double zoom_in(double level) noexcept;
[[nodiscard]] double zoom_out(double level) noexcept;
inline constexpr double kDefaultZoom = 1.0;

}  // namespace shell::core
