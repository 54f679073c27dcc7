#include <glib.h>

#include "platform/platform.hpp"

namespace shell::platform {

std::filesystem::path user_state_folder(const Config& config) {
  const char* base = g_get_user_state_dir();
  if (base == nullptr || *base == '\0') return {};
  return std::filesystem::path(base) / config.folder_name();
}

}  // namespace shell::platform
