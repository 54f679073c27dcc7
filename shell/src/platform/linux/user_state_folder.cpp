#include <glib.h>

#include "platform/platform.hpp"

namespace shell::platform {

std::filesystem::path user_state_folder(const std::string& identifier) {
  const char* base = g_get_user_state_dir();
  if (base == nullptr || *base == '\0') return {};
  return std::filesystem::path(base) / (identifier.empty() ? std::string("shell") : identifier);
}

}  // namespace shell::platform
