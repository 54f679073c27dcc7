#include "core/navigation.hpp"

#include "url/url.hpp"

namespace shell::core {

bool allow_top_level_navigation(const NavigationHook& hook, std::string_view target) {
  if (!hook) return true;
  auto parsed = url::parse(target);
  if (!parsed) return true;
  return hook(*parsed);
}

}  // namespace shell::core
