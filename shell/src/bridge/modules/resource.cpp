// Releasing a native object the page holds.
#include "bridge/args.hpp"
#include "bridge/modules/modules.hpp"

namespace shell::bridge {

void add_resource_module(Dispatcher& d, ModuleState& s) {
  d.add("resource", "release", [&s](const nlohmann::json& args, const Caller& c) -> Reply {
    if (!s.resources.release(c.webview_label, arg<std::uint32_t>(args, "id"))) {
      return std::unexpected("no such resource");
    }
    return nullptr;
  });
}

}  // namespace shell::bridge
