// Application information: identity reads and application-level event listeners.
#include <string>

#include "bridge/args.hpp"
#include "bridge/modules/modules.hpp"

namespace shell::bridge {

namespace {
// Application-level events share the event hub under their own prefix, so page events of
// the same name never reach them.
std::string app_event(std::string_view name) {
  return "app/" + std::string(name);
}
}  // namespace

void add_app_module(Dispatcher& d, ModuleState& s) {
  using nlohmann::json;
  d.add("app", "get-name",
        [&s](const json&, const Caller&) -> Reply { return s.context.package_info.name; });
  d.add("app", "get-version",
        [&s](const json&, const Caller&) -> Reply { return s.context.config.version; });
  d.add("app", "get-identifier",
        [&s](const json&, const Caller&) -> Reply { return s.context.config.identifier; });
  d.add("app", "get-shell-version",
        [](const json&, const Caller&) -> Reply { return std::string(kShellVersion); });
  // Running from a build tree or a plain install, not from an installer bundle.
  d.add("app", "get-bundle-kind", [](const json&, const Caller&) -> Reply { return nullptr; });
  d.add("app", "supports-multiple-windows",
        [](const json&, const Caller&) -> Reply { return true; });
  d.add("app", "listen", [&s](const json& args, const Caller& c) -> Reply {
    // Deliveries reach the page's top frame only, so listeners come from there.
    if (!c.top_frame) return std::unexpected("event listeners can only be added by the top frame");
    return s.events.listen(c.webview_label, app_event(arg<std::string>(args, "event")));
  });
  d.add("app", "unlisten", [&s](const json& args, const Caller& c) -> Reply {
    if (!s.events.unlisten(c.webview_label, arg<std::uint32_t>(args, "id"))) {
      return std::unexpected("no such listener");
    }
    return nullptr;
  });
}

}  // namespace shell::bridge
