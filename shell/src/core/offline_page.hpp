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

// How the page's "Reintentar" loads the failed address again.
enum class RetryBy : std::uint8_t {
  Reload,       // the page was given the failed address as its own: a reload loads it
  LoadAddress,  // the page has an address of its own: the button loads the failed one
};

// A problem with reaching the server, which may go away by itself: a window that cannot tell
// when the network comes back tries such a page again now and then.
[[nodiscard]] bool may_pass_by_itself(LoadProblem problem) noexcept;

// `text` with &, <, >, " and ' replaced by character references: safe as element text and as
// a quoted attribute value.
[[nodiscard]] std::string escape_html(std::string_view text);

// A complete document naming the host of `address` (the page that failed), with the address
// and `detail` (the engine's error text, possibly empty), all escaped. Its one script is the
// button's, which loads the failed address again as `retry` says (LoadAddress only for an
// http or https `address`, which the caller makes sure of).
[[nodiscard]] std::string offline_page_html(LoadProblem problem, std::string_view address,
                                            std::string_view detail,
                                            RetryBy retry = RetryBy::Reload);

}  // namespace shell::core
