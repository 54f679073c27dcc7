// The application context: everything an application bakes in, handed to the shell whole.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/assets.hpp"
#include "shell/config.hpp"
#include "shell/image.hpp"
#include "shell/permissions.hpp"

namespace shell {

struct Context {
  Config config;
  std::unique_ptr<const Assets> assets;
  std::optional<Image> default_window_icon;
  std::optional<Image> app_icon;
  PackageInfo package_info;
  PermissionAuthority authority;
  std::vector<std::string> global_object_scripts;
};

}  // namespace shell
