#include "bridge/message.hpp"

namespace shell::bridge {

std::expected<Message, std::string> parse_message(std::string_view text) {
  auto doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) return std::unexpected("malformed bridge message");
  const auto op = doc.find("operation");
  const auto url = doc.find("url");
  const auto top = doc.find("top");
  if (op == doc.end() || !op->is_string() || url == doc.end() || !url->is_string() ||
      top == doc.end() || !top->is_boolean()) {
    return std::unexpected("malformed bridge message");
  }
  Message message{op->get<std::string>(), nlohmann::json::object(), url->get<std::string>(),
                  top->get<bool>()};
  if (const auto args = doc.find("args"); args != doc.end() && !args->is_null()) {
    if (!args->is_object()) return std::unexpected("the arguments must be an object");
    message.args = std::move(*args);
  }
  return message;
}

}  // namespace shell::bridge
