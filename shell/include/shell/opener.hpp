// The opener: hands addresses to the desktop's default handler.
#pragma once

#include <memory>

#include "shell/builder.hpp"
#include "shell/error.hpp"
#include "url/url.hpp"

namespace shell::opener {

// Hands the URL to the default handler. Only http, https, mailto and tel are handed over,
// always as the URL's serialization; any other scheme fails without reaching the system.
Result<void> open_url(const url::Url& url);

// The opener service: its page commands and, when link_clicks is on, the page script that
// takes over clicks on links that ask for a new window.
[[nodiscard]] std::unique_ptr<Service> service(bool link_clicks);

}  // namespace shell::opener
