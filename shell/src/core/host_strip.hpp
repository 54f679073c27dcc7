// Whose page the window shows when it is not the service's: the strip above the page, out of
// the page's reach, that names the top document's host.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shell/window.hpp"

namespace shell::core {

// Nothing while the top document at `top_document` is the service's (with no classifier,
// every page is); otherwise the host of its origin (a blob:'s maker's), or its scheme and a
// colon ("about:") for an address without one, "?" for one that does not parse.
[[nodiscard]] std::optional<std::string> host_strip(const OriginClassifier& classify,
                                                    std::string_view top_document);

}  // namespace shell::core
