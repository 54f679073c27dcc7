// The opener: hands addresses to the desktop's default handler.
#pragma once

#include <memory>
#include <string_view>

#include "shell/builder.hpp"
#include "shell/error.hpp"
#include "url/url.hpp"

namespace shell::opener {

inline constexpr std::string_view kServiceName = "opener";

// Whether open_url hands this URL to the system: http, https, mailto and tel only.
[[nodiscard]] bool hands_over(const url::Url& url) noexcept;

// Hands the URL to the default handler, always as its serialization (href) with every
// character outside RFC 3986's set percent-encoded, and a mailto: address reduced to the
// fields that compose a message. Any scheme other than http, https, mailto and tel fails
// without reaching the system.
Result<void> open_url(const url::Url& url);

// The opener service: its page commands and, when link_clicks is on, the page script that
// takes over clicks on links that ask for a new window.
[[nodiscard]] std::unique_ptr<Service> service(bool link_clicks);

}  // namespace shell::opener
