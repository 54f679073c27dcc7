#include "shell/local_origin.hpp"

namespace shell {

std::string local_address(std::string_view path) {
  std::string address = kLocalOriginScheme;
  address.append("://").append(kLocalOriginHost);
  if (!path.starts_with('/')) address += '/';
  address += path;
  return address;
}

}  // namespace shell
