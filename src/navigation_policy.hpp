// Which addresses the main window may show; everything else goes to the default browser.
#pragma once

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "shell/window.hpp"
#include "url/url.hpp"

namespace vornak {

// The service: trusted wherever it appears, as the window's page or inside a frame of it.
inline constexpr auto SERVICE_HOSTS = std::to_array<std::string_view>({
    "vornak.es",   // the service
    "vornak.app",  // the service's app domain
});

// The sites that sign-in and card payment pass through: shown in the window, and trusted
// only as its top document (never as a frame inside another page).
inline constexpr auto PARTNER_HOSTS = std::to_array<std::string_view>({
    "stripe.com",           // card payment
    "stripe.network",       // card payment
    "accounts.google.com",  // Google sign-in
    "appleid.apple.com",    // Apple sign-in
    "sis.redsys.es",        // Redsys payment gateway
    "sis-t.redsys.es",      // Redsys test gateway
});

// What the window may show: the service, then its partners. A host passes when it equals an
// entry or lies below it.
inline constexpr auto ALLOWED_HOSTS = [] {
  std::array<std::string_view, SERVICE_HOSTS.size() + PARTNER_HOSTS.size()> all{};
  std::ranges::copy(PARTNER_HOSTS, std::ranges::copy(SERVICE_HOSTS, all.begin()).out);
  return all;
}();

// Whether `entry` can be an entry of ALLOWED_HOSTS: dot-separated labels of lower-case ASCII
// letters, digits and hyphens, none empty. (An empty entry would let every host that ends in a
// dot through; an upper-case one would match nothing.)
[[nodiscard]] constexpr bool is_well_formed_host_entry(std::string_view entry) noexcept {
  if (entry.empty() || entry.front() == '.' || entry.back() == '.') return false;
  char previous = '.';
  for (const char c : entry) {
    const bool letter_or_digit = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!letter_or_digit && c != '-' && c != '.') return false;
    if (c == '.' && previous == '.') return false;
    previous = c;
  }
  return true;
}

static_assert(std::ranges::all_of(ALLOWED_HOSTS, is_well_formed_host_entry),
              "every entry of ALLOWED_HOSTS is a lower-case host name");

// Whether `host` equals an entry of ALLOWED_HOSTS (SERVICE_HOSTS, PARTNER_HOSTS) or lies below
// one, ASCII letters compared without regard to case.
[[nodiscard]] bool is_allowed_host(std::string_view host) noexcept;
[[nodiscard]] bool is_service_host(std::string_view host) noexcept;
[[nodiscard]] bool is_partner_host(std::string_view host) noexcept;

// The main window's origin classifier: https on a service host is the service, https on a
// partner host a partner, everything else (http included) untrusted.
[[nodiscard]] shell::OriginTrust classify_origin(const url::Url& origin) noexcept;

// data: and javascript: always; https: on an allowed host; blob: whose origin is https: on an
// allowed host; nothing else (about: included).
[[nodiscard]] bool is_allowed_navigation(const url::Url& url) noexcept;

// The main window's navigation hook: an address it may not show is handed to the default
// handler, and the window stays where it was.
[[nodiscard]] bool guard_navigation(const url::Url& url);

}  // namespace vornak
