// url-inspect: parses URLs given on standard input and prints what the URL API would show.
//
// Each input line is a JSON string (the URL), optionally followed by a tab and a JSON string
// (the base URL). Each output line is a JSON object: the getters href, protocol, username,
// password, host, hostname, port, pathname, search and hash, or {"failure": true, "error":
// "..."} when the URL (or its base) does not parse. A line that is not of that form gives
// {"input_error": "..."} and makes the exit status 1.
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "url/url.hpp"

namespace {

using nlohmann::json;

json describe(const url::Url& u) {
  return json{
      {"href", u.href()},         {"protocol", u.protocol()},   {"username", u.username()},
      {"password", u.password()}, {"host", u.host_with_port()}, {"hostname", u.hostname()},
      {"port", u.port_string()},  {"pathname", u.pathname()},   {"search", u.search()},
      {"hash", u.hash()},
  };
}

json failure(const url::ParseError& error, std::string_view what) {
  std::string text(what);
  text += error.description();
  return json{{"failure", true}, {"error", text}};
}

json inspect_line(const std::string& line) {
  const auto tab = line.find('\t');
  const json input = json::parse(line.substr(0, tab));
  if (!input.is_string()) throw std::invalid_argument("the URL is not a JSON string");
  std::optional<url::Url> base;
  if (tab != std::string::npos) {
    const json base_text = json::parse(line.substr(tab + 1));
    if (!base_text.is_string()) throw std::invalid_argument("the base is not a JSON string");
    auto parsed_base = url::parse(base_text.get<std::string>());
    if (!parsed_base) return failure(parsed_base.error(), "base: ");
    base = std::move(*parsed_base);
  }
  const auto& text = input.get_ref<const std::string&>();
  const auto parsed = base ? url::parse(text, *base) : url::parse(text);
  if (!parsed) return failure(parsed.error(), "");
  return describe(*parsed);
}

}  // namespace

int main() {
  int status = 0;
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    json result;
    try {
      result = inspect_line(line);
    } catch (const std::exception& e) {
      result = json{{"input_error", e.what()}};
      status = 1;
    }
    std::cout << result.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
  }
  std::cout.flush();
  return status;
}
