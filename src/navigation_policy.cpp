#include "navigation_policy.hpp"

#include <cstddef>
#include <span>
#include <string_view>

#include "shell/opener.hpp"

namespace vornak {

namespace {

char ascii_lower(char c) noexcept {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Byte-wise comparison with ASCII letters lowered in `text` only; entries are lower case.
bool equals_lowered(std::string_view text, std::string_view entry) noexcept {
  if (text.size() != entry.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (ascii_lower(text[i]) != entry[i]) return false;
  }
  return true;
}

}  // namespace

namespace {

bool matches_any(std::string_view host, std::span<const std::string_view> entries) noexcept {
  for (std::string_view entry : entries) {
    if (equals_lowered(host, entry)) return true;
    // Only a dot right before the entry makes a subdomain.
    if (host.size() > entry.size() && host[host.size() - entry.size() - 1] == '.' &&
        equals_lowered(host.substr(host.size() - entry.size()), entry)) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool is_allowed_host(std::string_view host) noexcept {
  return matches_any(host, ALLOWED_HOSTS);
}

bool is_service_host(std::string_view host) noexcept {
  return matches_any(host, SERVICE_HOSTS);
}

bool is_partner_host(std::string_view host) noexcept {
  return matches_any(host, PARTNER_HOSTS);
}

shell::OriginTrust classify_origin(const url::Url& origin) noexcept {
  if (origin.scheme() != "https") return shell::OriginTrust::Untrusted;
  const std::string_view host = origin.host().value_or("");
  if (is_service_host(host)) return shell::OriginTrust::Service;
  if (is_partner_host(host)) return shell::OriginTrust::Partner;
  return shell::OriginTrust::Untrusted;
}

namespace {

bool is_allowed_blob(const url::Url& blob) noexcept {
  try {
    const auto origin = url::parse(blob.origin());
    return origin && origin->scheme() == "https" && is_allowed_host(origin->host().value_or(""));
  } catch (...) {
    return false;  // no memory to judge it: refused
  }
}

}  // namespace

bool is_allowed_navigation(const url::Url& url) noexcept {
  const std::string_view scheme = url.scheme();
  if (scheme == "data" || scheme == "javascript") return true;
  if (scheme == "https") return is_allowed_host(url.host().value_or(""));
  // A blob: holds content made by the page of its origin: judged as that origin. An about:
  // page would replace the service's page with an empty one, with no way back.
  if (scheme == "blob") return is_allowed_blob(url);
  return false;
}

bool guard_navigation(const url::Url& url) {
  if (is_allowed_navigation(url)) return true;
  // The opener's failure (no handler for the scheme) is dropped: the window stays regardless.
  (void)shell::opener::open_url(url);
  return false;
}

}  // namespace vornak
