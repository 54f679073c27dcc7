// Reading a request's arguments with errors that name the argument.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace shell::bridge {

// Thrown by the readers below; the dispatcher turns it into the page's error.
class ArgumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

template <class T>
T arg(const nlohmann::json& args, std::string_view name) {
  const auto it = args.find(name);
  if (it == args.end() || it->is_null()) {
    throw ArgumentError("missing argument \"" + std::string(name) + "\"");
  }
  try {
    return it->get<T>();
  } catch (const nlohmann::json::exception&) {
    throw ArgumentError("argument \"" + std::string(name) + "\" has the wrong type");
  }
}

template <class T>
std::optional<T> optional_arg(const nlohmann::json& args, std::string_view name) {
  const auto it = args.find(name);
  if (it == args.end() || it->is_null()) return std::nullopt;
  return arg<T>(args, name);
}

}  // namespace shell::bridge
