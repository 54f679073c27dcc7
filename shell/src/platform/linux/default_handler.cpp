// The opener on Linux: GIO's default-application lookup for the address's scheme.
#include <gio/gio.h>

#include "platform/linux/gobject_ptr.hpp"
#include "platform/platform.hpp"

namespace shell::platform {

Result<void> open_with_default_handler(const std::string& text) {
  GError* raw_error = nullptr;
  if (g_app_info_launch_default_for_uri(text.c_str(), nullptr, &raw_error)) return {};
  gtk::GErrorPtr error(raw_error);
  return fail(error ? error->message : "no default handler could be started");
}

}  // namespace shell::platform
