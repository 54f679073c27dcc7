/*
 * Joins GLib's user state directory and the configured folder name, or returns an empty string
 * without a base.
 */
#include <glib.h>

#include <filesystem>

#include "platform/platform.hpp"

namespace shell::platform {

std::string user_state_folder(const Config& config) {
  const char* base = g_get_user_state_dir();
  if (base == nullptr || *base == '\0') return {};
  return (std::filesystem::path(base) / config.folder_name()).string();
}

}  // namespace shell::platform
