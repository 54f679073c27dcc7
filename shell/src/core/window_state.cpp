/*
 * Turns the state file's text into one window's saved state and back, and decides how much of that
 * state a new window may use. Reading is strict: each helper gives nullopt for a wrong type or
 * range, and one bad required field drops the window's whole entry. Writing goes through the same
 * file check, so other windows' entries survive a save. The restore step trusts no saved number
 * and checks zoom, size and position again, in that order.
 */
#include "core/window_state.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace shell::core {

namespace {

using nlohmann::json;

// The range of the zoom steps of the window's keys (core/shortcuts.cpp).
constexpr double kMinZoom = 0.3;
constexpr double kMaxZoom = 3.0;

// The whole file, when it is a readable one of this version.
std::optional<json> parse_file(std::string_view text) {
  // With exceptions off, malformed text yields a discarded value, which is not an object and so
  // fails the next check.
  json file = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!file.is_object()) return std::nullopt;
  const auto version = file.find("version");
  // The version must be stored as an integer: 1.0 is refused although it equals 1.
  if (version == file.end() || !version->is_number_integer() ||
      version->get<long long>() != kWindowStateVersion) {
    return std::nullopt;
  }
  const auto windows = file.find("windows");
  if (windows == file.end() || !windows->is_object()) return std::nullopt;
  return file;
}

std::optional<double> finite_number(const json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_number()) return std::nullopt;
  const double value = found->get<double>();
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<bool> boolean(const json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_boolean()) return std::nullopt;
  return found->get<bool>();
}

std::optional<int> whole_number(const json& value) {
  if (!value.is_number_integer()) return std::nullopt;
  const auto number = value.get<long long>();
  if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(number);
}

// [left, top, right, bottom], a rectangle that is not empty.
std::optional<ScreenRect> rect(const json& value) {
  if (!value.is_array() || value.size() != 4) return std::nullopt;
  int edges[4];
  for (std::size_t i = 0; i < 4; ++i) {
    const auto edge = whole_number(value[i]);
    if (!edge) return std::nullopt;
    edges[i] = *edge;
  }
  // Right and bottom lie outside the rectangle, so equal edges mean no area: [10, 10, 10, 50] is
  // refused.
  if (edges[2] <= edges[0] || edges[3] <= edges[1]) return std::nullopt;
  return ScreenRect{edges[0], edges[1], edges[2], edges[3]};
}

// True when the two share at least one pixel. Touching edges do not count: a window whose left is
// 1920 does not meet a monitor whose right is 1920.
bool meets(const ScreenRect& a, const ScreenRect& b) noexcept {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

std::optional<SavedWindowState> parse_window_state(std::string_view text, std::string_view label) {
  const auto file = parse_file(text);
  if (!file) return std::nullopt;
  // Indexing a const json needs the key to exist; parse_file has already made sure of "windows".
  const auto& windows = (*file)["windows"];
  const auto entry = windows.find(std::string(label));
  if (entry == windows.end() || !entry->is_object()) return std::nullopt;

  const auto width = finite_number(*entry, "width");
  const auto height = finite_number(*entry, "height");
  const auto maximized = boolean(*entry, "maximized");
  const auto zoom = finite_number(*entry, "zoom");
  if (!width || !height || !maximized || !zoom) return std::nullopt;
  SavedWindowState state;
  state.width = *width;
  state.height = *height;
  state.maximized = *maximized;
  state.zoom = *zoom;
  // Unlike the fields above, this one may be missing or of the wrong type without costing the
  // entry.
  state.full_screen = boolean(*entry, "full_screen").value_or(false);
  // A missing rectangle is fine, but one that is present and malformed rejects the entry, its size
  // and zoom included.
  if (const auto normal = entry->find("normal_rect"); normal != entry->end()) {
    state.normal_rect = rect(*normal);
    if (!state.normal_rect) return std::nullopt;
  }
  return state;
}

std::string format_window_state(std::string_view old_text, std::string_view label,
                                const SavedWindowState& state) {
  // Old text that cannot be read is replaced by a fresh file, which drops whatever it held for
  // other labels.
  json file = parse_file(old_text).value_or(
      json{{"version", kWindowStateVersion}, {"windows", json::object()}});
  json entry = {{"width", state.width},
                {"height", state.height},
                {"maximized", state.maximized},
                {"full_screen", state.full_screen},
                {"zoom", state.zoom}};
  if (state.normal_rect) {
    const auto& r = *state.normal_rect;
    entry["normal_rect"] = {r.left, r.top, r.right, r.bottom};
  }
  // The entry is replaced whole, not merged, so an earlier normal_rect does not linger when the
  // new state has none.
  file["windows"][std::string(label)] = std::move(entry);
  // Replaces what JSON cannot hold (invalid UTF-8 in a label) instead of throwing.
  return file.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

RestoredWindow restore_window(const std::optional<SavedWindowState>& saved,
                              const WindowDefaults& defaults, const ScreenOffer& screen) {
  RestoredWindow restored;
  restored.width = defaults.width;
  restored.height = defaults.height;
  if (!saved) return restored;
  // Set before the size and position checks, so a valid zoom outlives their early returns: a saved
  // 1.5 is kept even when the saved size is now too small.
  if (saved->zoom >= kMinZoom && saved->zoom <= kMaxZoom) restored.zoom = saved->zoom;

  const auto [min_width, min_height] = defaults.min_size.value_or(std::pair{0.0, 0.0});
  const bool size_fits = std::isfinite(saved->width) && std::isfinite(saved->height) &&
                         saved->width > 0.0 && saved->height > 0.0 && saved->width >= min_width &&
                         saved->height >= min_height;
  if (!size_fits) return restored;

  std::optional<ScreenRect> normal_rect;
  // Without positions the rectangle is neither checked nor passed on, yet the saved size and
  // maximised flag still apply.
  if (screen.positions && saved->normal_rect) {
    const bool on_a_monitor = std::ranges::any_of(screen.monitors, [&](const ScreenRect& monitor) {
      return meets(*saved->normal_rect, monitor);
    });
    // With no monitors listed this also returns the defaults, as nothing can meet the rectangle.
    if (!on_a_monitor) return restored;
    normal_rect = saved->normal_rect;
  }
  restored.width = saved->width;
  restored.height = saved->height;
  restored.maximized = saved->maximized;
  restored.normal_rect = normal_rect;
  return restored;
}

}  // namespace shell::core
