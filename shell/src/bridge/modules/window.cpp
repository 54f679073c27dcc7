// Window reads, monitors and the title bar's maximise toggle.
#include <string>

#include "bridge/args.hpp"
#include "bridge/modules/modules.hpp"

namespace shell::bridge {

namespace {
using nlohmann::json;

// Shared by the window, pointer and monitor answers, so that positions have the same x and y shape
// in each of them.
json point(Point p) {
  return {{"x", p.x}, {"y", p.y}};
}
json size(Size s) {
  return {{"width", s.width}, {"height", s.height}};
}
// An absent monitor becomes JSON null, so the page gets a successful answer without a monitor
// instead of an error. A plain Monitor converts to the optional, which lets the monitor loops
// below use the same function.
json monitor(const std::optional<Monitor>& m) {
  if (!m) return nullptr;
  return {{"name", m->name},
          {"position", point(m->position)},
          {"size", size(m->size)},
          {"workArea", {{"position", point(m->work_position)}, {"size", size(m->work_size)}}},
          {"scaleFactor", m->scale_factor}};
}

// The window a request is about: the "label" argument, or the caller's own window.
std::string target_window(const json& args, const Caller& c) {
  return optional_arg<std::string>(args, "label").value_or(std::string(c.window_label));
}

using Read = json (*)(const WindowState&);
// Pairs an operation name with the function that picks its value out of a WindowState. Read is a
// plain function pointer, so the lambdas in the table cannot capture anything.
struct StateRead {
  std::string_view operation;
  Read read;
};
// A new read of the window state needs only a row here; the loop in add_window_module registers
// it. The lambdas that return a bare member spell out json as their return type because the
// pointer type demands exactly that; point and size return json already.
constexpr StateRead kReads[] = {
    {"get-title", [](const WindowState& w) -> json { return w.title; }},
    {"get-theme", [](const WindowState& w) -> json { return w.theme; }},
    {"get-scale-factor", [](const WindowState& w) -> json { return w.scale_factor; }},
    {"get-inner-position", [](const WindowState& w) { return point(w.inner_position); }},
    {"get-outer-position", [](const WindowState& w) { return point(w.outer_position); }},
    {"get-inner-size", [](const WindowState& w) { return size(w.inner_size); }},
    {"get-outer-size", [](const WindowState& w) { return size(w.outer_size); }},
    {"is-always-on-top", [](const WindowState& w) -> json { return w.always_on_top; }},
    {"is-closable", [](const WindowState& w) -> json { return w.closable; }},
    {"is-decorated", [](const WindowState& w) -> json { return w.decorated; }},
    {"is-enabled", [](const WindowState& w) -> json { return w.enabled; }},
    {"is-focused", [](const WindowState& w) -> json { return w.focused; }},
    {"is-fullscreen", [](const WindowState& w) -> json { return w.fullscreen; }},
    {"is-maximisable", [](const WindowState& w) -> json { return w.maximisable; }},
    {"is-maximised", [](const WindowState& w) -> json { return w.maximised; }},
    {"is-minimisable", [](const WindowState& w) -> json { return w.minimisable; }},
    {"is-minimised", [](const WindowState& w) -> json { return w.minimised; }},
    {"is-resizable", [](const WindowState& w) -> json { return w.resizable; }},
    {"is-visible", [](const WindowState& w) -> json { return w.visible; }},
};
}  // namespace

void add_window_module(Dispatcher& d, ModuleState& s) {
  for (const auto& r : kReads) {
    // The handler looks the window up anew on each request, so it reports the state at that
    // moment. It copies the function pointer but refers to the module state, which must therefore
    // outlive the dispatcher's handlers.
    d.add("window", r.operation, [&s, read = r.read](const json& args, const Caller& c) -> Reply {
      const auto label = target_window(args, c);
      const auto state = s.host.window(label);
      if (!state) return std::unexpected("window not found: " + label);
      return read(*state);
    });
  }
  d.add("window", "list",
        [&s](const json&, const Caller&) -> Reply { return s.host.window_labels(); });
  d.add("window", "get-cursor-position", [&s](const json&, const Caller&) -> Reply {
    const auto p = s.host.cursor_position();
    // Unlike a missing monitor, which is answered with null, an unknown pointer position is an
    // error.
    if (!p) return std::unexpected("the pointer's position is not available");
    return point(*p);
  });
  d.add("window", "get-current-monitor", [&s](const json& args, const Caller& c) -> Reply {
    return monitor(s.host.current_monitor(target_window(args, c)));
  });
  d.add("window", "get-primary-monitor",
        [&s](const json&, const Caller&) -> Reply { return monitor(s.host.primary_monitor()); });
  d.add("window", "list-monitors", [&s](const json&, const Caller&) -> Reply {
    json all = json::array();
    for (const auto& m : s.host.monitors()) all.push_back(monitor(m));
    return all;
  });
  d.add("window", "get-monitor-at-point", [&s](const json& args, const Caller&) -> Reply {
    const auto x = arg<double>(args, "x"), y = arg<double>(args, "y");
    for (const auto& m : s.host.monitors()) {
      // The left and top edges belong to a monitor, the right and bottom ones do not, so
      // neighbours never both claim a shared edge. With 1920-wide monitors at x = 0 and x = 1920,
      // the point x = 1920 fails 1920 < 0 + 1920 on the first and matches the second. Where
      // monitors overlap, the first in the host's list wins.
      if (x >= m.position.x && y >= m.position.y && x < m.position.x + m.size.width &&
          y < m.position.y + m.size.height) {
        return monitor(m);
      }
    }
    // A point outside every monitor is no error; the answer is null.
    return nullptr;
  });
  // These names are registered only to answer with a clear message. Each handler copies the
  // pointer, which stays valid after the loop because it points to a string literal.
  for (const auto* mobile : {"get-activity-name", "get-scene-id"}) {
    d.add("window", mobile, [mobile](const json&, const Caller&) -> Reply {
      return std::unexpected("window:" + std::string(mobile) +
                             " is only available on mobile platforms");
    });
  }
  // Acts on the window named by "label", or else on the caller's own; the host's error text goes
  // back to the page as it is.
  d.add("window", "toggle-maximise-internal", [&s](const json& args, const Caller& c) -> Reply {
    auto done = s.host.toggle_maximised(target_window(args, c));
    if (!done) return std::unexpected(done.error().message());
    return nullptr;
  });
}

}  // namespace shell::bridge
