/*
 * Answers a request path with a response: the path is decoded into an asset key, the key is looked
 * up in the assets, and the bytes found go out with a content type chosen from the key's
 * extension. A path that gives no key and a key that gives no bytes both end in the same 404.
 */
#include "asset_server.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace shell::assets {
namespace {

std::optional<int> hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

char ascii_lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr std::array<std::pair<std::string_view, std::string_view>, 17> kContentTypes{{
    {"html", "text/html"},
    {"htm", "text/html"},
    {"css", "text/css"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"json", "application/json"},
    {"txt", "text/plain"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"svg", "image/svg+xml"},
    {"ico", "image/x-icon"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"wasm", "application/wasm"},
}};

constexpr std::string_view kNotFound = "404 Not Found\n";

}  // namespace

std::optional<std::string> key_for_path(std::string_view path) {
  if (path.empty() || path.front() != '/') return std::nullopt;
  std::string key;
  key.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] != '%') {
      key += path[i];
      continue;
    }
    // Both hex digits must lie inside the path: "/%4" has size 3 and its escape starts at 1, so 1
    // + 2 >= 3 refuses it, while "/%41" passes and gives "/A".
    if (i + 2 >= path.size()) return std::nullopt;
    const auto high = hex_value(path[i + 1]);
    const auto low = hex_value(path[i + 2]);
    if (!high || !low) return std::nullopt;
    key += static_cast<char>(*high * 16 + *low);
    i += 2;
  }
  // Tested after decoding, so "/docs/" and "/docs%2F" both become "/docs/index.html".
  if (key.ends_with('/')) key += "index.html";
  return key;
}

std::string_view content_type_for(std::string_view key) {
  // Only the last segment is searched for a dot, so "/v1.2/readme" has no extension.
  const auto slash = key.rfind('/');
  const auto name = slash == std::string_view::npos ? key : key.substr(slash + 1);
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return "application/octet-stream";
  const auto extension = name.substr(dot + 1);
  for (const auto& [known, type] : kContentTypes) {
    // Only the asset's extension is lowered, so the table's entries must stay in lower case.
    if (std::ranges::equal(extension, known, {}, ascii_lower)) return type;
  }
  return "application/octet-stream";
}

Response not_found() {
  return {404, "Not Found", "text/plain",
          std::vector<std::uint8_t>(kNotFound.begin(), kNotFound.end())};
}

Response serve(const Assets& assets, std::string_view path) {
  if (const auto key = key_for_path(path)) {
    if (auto bytes = assets.get(*key)) {
      return {200, "OK", content_type_for(*key), std::move(*bytes)};
    }
  }
  return not_found();
}

}  // namespace shell::assets
