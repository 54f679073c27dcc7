#include "core/navigation.hpp"

#include "url/url.hpp"

namespace shell::core {

bool allow_top_level_navigation(const NavigationHook& hook, std::string_view target) {
  if (!hook) return true;
  auto parsed = url::parse(target);
  // A target the engine accepts but this parser refuses could name a host the policy never
  // sees (the engine's IDNA tables may be newer than ours): cancel it rather than let it by.
  if (!parsed) return false;
  // A data: document has no origin to show or to judge, and would put the page's own text in
  // the window's place. Dropped before the hook, which would hand a refused address to
  // another program. (A data: file still downloads: downloads are judged apart.)
  if (parsed->scheme() == "data") return false;
  return hook(*parsed);
}

}  // namespace shell::core
