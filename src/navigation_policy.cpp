#include "navigation_policy.hpp"

#include <string>

#include "shell/opener.hpp"

namespace vornak {

namespace {

bool host_is_allowed(std::string_view host_text) {
  std::string host(host_text);
  for (char& c : host) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (std::string_view entry : ALLOWED_HOSTS) {
    if (host == entry) return true;
    // Only a dot right before the entry makes a subdomain.
    if (host.size() > entry.size() && host.ends_with(entry) &&
        host[host.size() - entry.size() - 1] == '.') {
      return true;
    }
  }
  return false;
}

}  // namespace

bool is_allowed_navigation(const url::Url& url) noexcept {
  const std::string_view scheme = url.scheme();
  if (scheme == "data" || scheme == "blob" || scheme == "javascript" || scheme == "about") {
    return true;
  }
  if (scheme == "https") return host_is_allowed(url.host().value_or(""));
  return false;
}

bool guard_navigation(const url::Url& url) {
  if (is_allowed_navigation(url)) return true;
  // The opener's failure (no handler for the scheme) is dropped: the window stays regardless.
  (void)shell::opener::open_url(url);
  return false;
}

}  // namespace vornak
