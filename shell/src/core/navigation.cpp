#include "core/navigation.hpp"

#include "url/url.hpp"

namespace shell::core {

bool allow_top_level_navigation(const NavigationHook& hook, std::string_view target) {
  if (!hook) return true;
  auto parsed = url::parse(target);
  // A target the engine accepts but this parser refuses could name a host the policy never
  // sees (the engine's IDNA tables may be newer than ours): cancel it rather than let it by.
  if (!parsed) return false;
  return hook(*parsed);
}

bool is_trusted(const TrustCheck& check, std::string_view address) {
  if (!check) return true;
  auto parsed = url::parse(address);
  if (!parsed) return false;
  if (parsed->scheme() == "blob") {
    // blob:https://host/uuid belongs to https://host; a blob of an opaque origin to no one.
    auto inner = url::parse(parsed->path());
    if (!inner || (inner->scheme() != "https" && inner->scheme() != "http")) return false;
    return check(*inner);
  }
  return check(*parsed);
}

}  // namespace shell::core
