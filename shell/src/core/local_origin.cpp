/*
 * Builds the address of a window's content: an external URL's own text, or a path under the local
 * scheme and host.
 */
#include "shell/local_origin.hpp"

#include <variant>

#include "shell/window.hpp"

namespace shell {

std::string local_address(std::string_view path) {
  std::string address = kLocalOriginScheme;
  address.append("://").append(kLocalOriginHost);
  // "a.html" and "/a.html" give the same address.
  if (!path.starts_with('/')) address += '/';
  address += path;
  return address;
}

std::string content_address(const WindowContent& content) {
  if (const auto* external = std::get_if<ExternalUrl>(&content)) return external->url.href();
  return local_address(std::get<LocalPath>(content).path);
}

}  // namespace shell
