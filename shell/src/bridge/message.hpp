// The bridge's wire format between the relay script and the shell.
//
// Page scripts hand the relay {"id", "operation", "args"}; the relay, which runs where page
// scripts cannot reach it, forwards {"operation", "args", "url", "top"} with "url" and "top"
// read from its own frame. The shell answers with a JSON value or an error text.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace shell::bridge {

struct Message {
  std::string operation;  // "<module>:<operation>"
  nlohmann::json args;    // always an object
  std::string frame_url;  // the sending frame's own location
  bool top_frame = false;
};

// Reads a relay message; an error text when it is not one.
[[nodiscard]] std::expected<Message, std::string> parse_message(std::string_view text);

}  // namespace shell::bridge
