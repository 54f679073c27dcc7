#include "shell/icon.hpp"

#include "platform/platform.hpp"

namespace shell {

std::optional<Image> default_window_icon() {
  return platform::default_window_icon();
}

}  // namespace shell
