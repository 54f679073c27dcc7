// The platform-neutral half of the local-origin server: request path in, response out.
// Each request is resolved and decoded afresh; nothing is kept between requests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/assets.hpp"

namespace shell::assets {

struct Response {
  int status = 200;
  std::string_view reason;
  std::string_view content_type;
  std::vector<std::uint8_t> body;
};

// The asset key a request path names: percent-escapes decoded, and a path ending in "/" (the
// root included) names that folder's "index.html". nullopt for a path that cannot be a key
// (empty, relative, or a malformed escape).
[[nodiscard]] std::optional<std::string> key_for_path(std::string_view path);

// The content type of an asset, chosen by the extension of its key.
[[nodiscard]] std::string_view content_type_for(std::string_view key);

// The answer for a path that names no asset: 404, a short plain-text explanation.
[[nodiscard]] Response not_found();

// The answer for a request path: the decoded asset, unchanged, with its content type; or a
// 404 "not found" text response when the path names no asset that decodes.
[[nodiscard]] Response serve(const Assets& assets, std::string_view path);

}  // namespace shell::assets
