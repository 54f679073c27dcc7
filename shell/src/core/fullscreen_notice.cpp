/*
 * Builds the full-screen notice from a document address; one that does not parse is treated as one
 * without a host.
 */
#include "core/fullscreen_notice.hpp"

#include "url/url.hpp"

namespace shell::core {

std::string fullscreen_notice(std::string_view top_document) {
  const auto parsed = url::parse(top_document);
  const std::string host = parsed ? std::string(parsed->hostname()) : std::string();
  const std::string who = host.empty() ? "Esta página" : host;
  return who + " ocupa toda la pantalla. " + std::string(kLeaveFullscreen);
}

}  // namespace shell::core
