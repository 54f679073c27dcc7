// The bridge's wire format between the page API and the shell, the same on every engine.
//
// The page API sends {"id", "operation", "args"} as JSON text; its engine's relay forwards that
// text unchanged. Who sent it (the sending document's address, and whether it is the top
// document) never comes from that text: the engine or the relay's own frame tells it. The shell
// answers with {"id", "ok", "value"} or {"id", "ok": false, "error"}, which the relay hands back
// to the page API unchanged.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "bridge/handler.hpp"

namespace shell::bridge {

// The document a request came from, as its engine reports it.
struct Sender {
  std::string url;
  bool top = false;
};

struct Message {
  std::string operation;  // "<module>:<operation>"
  nlohmann::json args;    // always an object
  Sender sender;
};

// A page request: its id, echoed in the answer, and the message or why it is not one.
struct Request {
  nlohmann::json id;
  std::expected<Message, std::string> message;
};

// Reads a page request sent by `sender`. Nothing for a text without a numeric id: there is no
// one to answer. Fields other than operation and arguments are ignored.
[[nodiscard]] std::optional<Request> read_request(std::string_view text, Sender sender);

// The answer to the request with `id`, as JSON text (ill-formed UTF-8 replaced).
[[nodiscard]] std::string answer_text(const nlohmann::json& id, const Reply& reply);

}  // namespace shell::bridge
