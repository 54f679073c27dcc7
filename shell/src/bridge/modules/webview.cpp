// Web-view reads and the developer tools.
#include "bridge/args.hpp"
#include "bridge/modules/modules.hpp"

namespace shell::bridge {

namespace {
using nlohmann::json;

// Searches the host's current list on each call and returns a copy, so the result does not depend
// on that list staying alive. An unknown label gives nullopt.
std::optional<WebviewState> find(ModuleState& s, const std::string& label) {
  for (auto& w : s.host.webviews()) {
    if (w.label == label) return w;
  }
  return std::nullopt;
}

// Without a "label" argument the request is about the caller's own web view.
std::string target_webview(const json& args, const Caller& c) {
  return optional_arg<std::string>(args, "label").value_or(std::string(c.webview_label));
}
}  // namespace

void add_webview_module(Dispatcher& d, ModuleState& s) {
  d.add("webview", "list", [&s](const json&, const Caller&) -> Reply {
    // Made as an array from the start, so that having no web views is answered as [] and not as
    // null.
    json all = json::array();
    for (const auto& w : s.host.webviews()) {
      all.push_back({{"label", w.label}, {"window", w.window_label}});
    }
    return all;
  });
  d.add("webview", "get-position", [&s](const json& args, const Caller& c) -> Reply {
    const auto w = find(s, target_webview(args, c));
    if (!w) return std::unexpected("web view not found: " + target_webview(args, c));
    return json{{"x", w->position.x}, {"y", w->position.y}};
  });
  d.add("webview", "get-size", [&s](const json& args, const Caller& c) -> Reply {
    const auto w = find(s, target_webview(args, c));
    if (!w) return std::unexpected("web view not found: " + target_webview(args, c));
    return json{{"width", w->size.width}, {"height", w->size.height}};
  });
  // Takes no label: a page can toggle the tools only for the web view it is calling from. Success
  // has no value to give, so the answer is null.
  d.add("webview", "toggle-devtools", [&s](const json&, const Caller& c) -> Reply {
    auto done = s.host.toggle_devtools(c.webview_label);
    if (!done) return std::unexpected(done.error().message());
    return nullptr;
  });
}

}  // namespace shell::bridge
