// Which addresses the main window may show; everything else goes to the default browser.
#pragma once

#include <array>
#include <string_view>

#include "url/url.hpp"

namespace vornak {

// The service, then the sites that sign-in and card payment pass through. A host passes when
// it equals an entry or lies below it.
inline constexpr std::array<std::string_view, 8> ALLOWED_HOSTS = {
    "vornak.es",            // the service
    "vornak.app",           // the service's app domain
    "stripe.com",           // card payment
    "stripe.network",       // card payment
    "accounts.google.com",  // Google sign-in
    "appleid.apple.com",    // Apple sign-in
    "sis.redsys.es",        // Redsys payment gateway
    "sis-t.redsys.es",      // Redsys test gateway
};

// data: and javascript: always; https: on an allowed host; blob: whose origin is https: on an
// allowed host; nothing else (about: included).
[[nodiscard]] bool is_allowed_navigation(const url::Url& url) noexcept;

// The main window's navigation hook: an address it may not show is handed to the default
// handler, and the window stays where it was.
[[nodiscard]] bool guard_navigation(const url::Url& url);

}  // namespace vornak
