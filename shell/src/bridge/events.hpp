// Page event listeners and delivery of events to them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/backend_access.hpp"

namespace shell::bridge {

class EventHub {
 public:
  explicit EventHub(BackendAccess& host) : host_(host) {}

  std::uint32_t listen(std::string_view webview, std::string_view event);
  bool unlisten(std::string_view webview, std::uint32_t id);
  void forget(std::string_view webview);

  // Delivers the event to every listener for it, or only to those of the web view labelled
  // `target`. Returns how many listeners it reached.
  std::size_t emit(std::string_view event, const nlohmann::json& payload,
                   std::optional<std::string_view> target = std::nullopt);

 private:
  struct Listener {
    std::uint32_t id;
    std::string webview;
    std::string event;
  };
  BackendAccess& host_;
  std::vector<Listener> listeners_;
  std::uint32_t next_ = 1;
};

}  // namespace shell::bridge
