/*
 * Parses request text in stages, so that a failure after the id is known can still be answered,
 * and writes replies back as JSON.
 */
#include "bridge/message.hpp"

#include <utility>

namespace shell::bridge {

std::optional<Request> read_request(std::string_view text, Sender sender) {
  // With exceptions off, bad JSON gives a discarded value, which is not an object and fails the
  // next test.
  auto doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) return std::nullopt;
  const auto id = doc.find("id");
  if (id == doc.end() || !id->is_number()) return std::nullopt;
  // Starts out as an error, which the early return below hands back as it is.
  Request request{*id, std::unexpected("malformed bridge message")};

  const auto operation = doc.find("operation");
  if (operation == doc.end() || !operation->is_string()) return request;
  Message message{operation->get<std::string>(), nlohmann::json::object(), std::move(sender)};
  // Missing and null arguments both leave the empty object in place.
  if (const auto args = doc.find("args"); args != doc.end() && !args->is_null()) {
    if (!args->is_object()) {
      request.message = std::unexpected("the arguments must be an object");
      return request;
    }
    message.args = std::move(*args);
  }
  request.message = std::move(message);
  return request;
}

std::string answer_text(const nlohmann::json& id, const Reply& reply) {
  nlohmann::json out{{"id", id}, {"ok", reply.has_value()}};
  if (reply) {
    out["value"] = *reply;
  } else {
    out["error"] = reply.error();
  }
  return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace shell::bridge
