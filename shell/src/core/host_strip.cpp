/*
 * Works out the text that names a page not the service's, asking the classifier before the address
 * is parsed.
 */
#include "core/host_strip.hpp"

#include "core/trust.hpp"
#include "url/url.hpp"

namespace shell::core {

std::optional<std::string> host_strip(const OriginClassifier& classify,
                                      std::string_view top_document) {
  if (classify_source(classify, top_document) == OriginTrust::Service) return std::nullopt;
  const auto parsed = url::parse(top_document);
  // Still a text, because nullopt would tell the caller that the page is the service's.
  if (!parsed) return std::string("?");
  // A blob: is named by the origin that made it.
  if (const auto origin = url::parse(parsed->origin()); origin && !origin->hostname().empty()) {
    return std::string(origin->hostname());
  }
  return std::string(parsed->scheme()) + ":";
}

}  // namespace shell::core
