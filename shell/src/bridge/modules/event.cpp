// Page events: listen, stop listening, and emit to every listener or to one web view's.
#include "bridge/args.hpp"
#include "bridge/modules/modules.hpp"

namespace shell::bridge {

namespace {
void check_name(const std::string& event) {
  if (event.empty() || event.starts_with("app/")) {
    throw ArgumentError("invalid event name \"" + event + "\"");
  }
}
}  // namespace

void add_event_module(Dispatcher& d, ModuleState& s) {
  using nlohmann::json;
  d.add("event", "listen", [&s](const json& args, const Caller& c) -> Reply {
    // Deliveries reach the page's top frame only, so listeners come from there.
    if (!c.top_frame) return std::unexpected("event listeners can only be added by the top frame");
    const auto event = arg<std::string>(args, "event");
    check_name(event);
    return s.events.listen(c.webview_label, event);
  });
  d.add("event", "unlisten", [&s](const json& args, const Caller& c) -> Reply {
    if (!s.events.unlisten(c.webview_label, arg<std::uint32_t>(args, "id"))) {
      return std::unexpected("no such listener");
    }
    return nullptr;
  });
  d.add("event", "emit", [&s](const json& args, const Caller&) -> Reply {
    const auto event = arg<std::string>(args, "event");
    check_name(event);
    return s.events.emit(event, args.value("payload", json()));
  });
  d.add("event", "emit-to", [&s](const json& args, const Caller&) -> Reply {
    const auto event = arg<std::string>(args, "event");
    check_name(event);
    const auto target = arg<std::string>(args, "target");
    return s.events.emit(event, args.value("payload", json()), target);
  });
}

}  // namespace shell::bridge
