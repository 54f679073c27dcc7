/*
 * Keeps one flat list of page listeners and delivers an event by running a script in the web view
 * of each match. Ids come from a single counter shared by all web views.
 */
#include "bridge/events.hpp"

#include <algorithm>

namespace shell::bridge {

std::uint32_t EventHub::listen(std::string_view webview, std::string_view event) {
  listeners_.push_back({next_, std::string(webview), std::string(event)});
  return next_++;
}

bool EventHub::unlisten(std::string_view webview, std::uint32_t id) {
  // Both id and web view must match, so a page cannot remove another page's listener by guessing
  // its id.
  return std::erase_if(listeners_,
                       [&](const Listener& l) { return l.id == id && l.webview == webview; }) > 0;
}

void EventHub::forget(std::string_view webview) {
  std::erase_if(listeners_, [&](const Listener& l) { return l.webview == webview; });
}

std::size_t EventHub::emit(std::string_view event, const nlohmann::json& payload,
                           std::optional<std::string_view> target) {
  // Copy first: delivery runs page code that may add or remove listeners.
  const auto listeners = listeners_;
  std::size_t reached = 0;
  for (const auto& l : listeners) {
    if (l.event != event || (target && l.webview != *target)) continue;
    const nlohmann::json delivery = {{"listener", l.id}, {"event", l.event}, {"payload", payload}};
    // The guard makes the script do nothing in a page without the bridge object; such a listener
    // still counts as reached.
    host_.run_in_page(l.webview,
                      "window.shellBridge && window.shellBridge.__receive(" +
                          delivery.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
                          ");");
    ++reached;
  }
  return reached;
}

}  // namespace shell::bridge
