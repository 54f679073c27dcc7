// The origin the backends serve the application's own assets from: app://local.
#pragma once

#include <string>
#include <string_view>

namespace shell {

// Character arrays, so that C interfaces can take them as they are.
inline constexpr char kLocalOriginScheme[] = "app";
inline constexpr char kLocalOriginHost[] = "local";

// The address of `path` on the local origin: "/index.html" and "index.html" both give
// "app://local/index.html", an empty path "app://local/".
[[nodiscard]] std::string local_address(std::string_view path);

}  // namespace shell
