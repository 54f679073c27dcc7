// The default window icon on Linux: the artwork the program links in.
#include "platform/linux/window_icon.hpp"
#include "platform/platform.hpp"

namespace shell::platform {

std::optional<Image> default_window_icon() {
  return gtk::baked_in_window_icon();
}

}  // namespace shell::platform
