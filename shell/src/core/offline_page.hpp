// The page the window shows in place of a page that could not be loaded or whose web process
// ended: in Spanish, what happened in plain words, and a "Reintentar" button.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace shell::core {

enum class LoadProblem : std::uint8_t {
  NoNetwork,           // the computer has no network connection
  HostNotFound,        // the server's name does not resolve
  Unreachable,         // the server does not answer, refuses or drops the connection
  InsecureConnection,  // TLS failed: the server's certificate is not trusted
  PageCrashed,         // the page's web process ended twice in a short while
};

// `text` with &, <, >, " and ' replaced by character references: safe as element text and as
// a quoted attribute value.
[[nodiscard]] std::string escape_html(std::string_view text);

// A complete document naming the host of `address` (the page that failed), with the address
// and `detail` (the engine's error text, possibly empty), all escaped. Its one script is the
// button's reload of the document's own address.
[[nodiscard]] std::string offline_page_html(LoadProblem problem, std::string_view address,
                                            std::string_view detail);

}  // namespace shell::core
