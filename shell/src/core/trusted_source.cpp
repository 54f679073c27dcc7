/*
 * Reduces an address to its bare origin and lets the hook judge that alone, so a path or query
 * cannot sway it.
 */
#include "core/trusted_source.hpp"

#include <string>

#include "url/url.hpp"

namespace shell::core {

bool is_trusted_source(const TrustHook& hook, std::string_view address) {
  if (!hook) return true;
  const auto parsed = url::parse(address);
  if (!parsed) return false;
  const std::string origin = parsed->origin();
  if (origin == "null") return false;
  const auto origin_url = url::parse(origin);
  return origin_url.has_value() && hook(*origin_url);
}

}  // namespace shell::core
