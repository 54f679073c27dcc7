#include "core/trust.hpp"

#include <optional>
#include <string>

#include "url/url.hpp"

namespace shell::core {

namespace {

// The serialised origin of `address`; nothing for an address that does not parse or whose
// origin is opaque.
std::optional<std::string> origin_of(std::string_view address) {
  const auto parsed = url::parse(address);
  if (!parsed) return std::nullopt;
  std::string origin = parsed->origin();
  if (origin == "null") return std::nullopt;
  return origin;
}

}  // namespace

OriginTrust classify_source(const OriginClassifier& classify, std::string_view address) {
  if (!classify) return OriginTrust::Service;
  const auto origin = origin_of(address);
  if (!origin) return OriginTrust::Untrusted;
  const auto origin_url = url::parse(*origin);
  return origin_url ? classify(*origin_url) : OriginTrust::Untrusted;
}

Position position_by_origin(std::string_view asking, std::string_view top_document) noexcept {
  try {
    const auto asker = origin_of(asking);
    return asker && asker == origin_of(top_document) ? Position::Top : Position::Frame;
  } catch (...) {
    return Position::Frame;  // no memory to compare: the less trusted position
  }
}

Asker judge_asker(const OriginClassifier& classify, std::string_view asker,
                  std::string_view top_document) noexcept {
  try {
    return {classify_source(classify, asker), position_by_origin(asker, top_document)};
  } catch (...) {
    return {};
  }
}

bool is_trusted(OriginTrust trust, Position position) noexcept {
  switch (trust) {
    case OriginTrust::Service:
      return true;
    case OriginTrust::Partner:
      // Only there does the engine title its dialogs with the partner's own address.
      return position == Position::Top;
    case OriginTrust::Untrusted:
      return false;
  }
  return false;
}

bool may_show_script_dialog(OriginTrust trust, Position position) noexcept {
  return is_trusted(trust, position);
}

ChallengeAnswer answer_challenge(OriginTrust trust, Position position, bool for_proxy) noexcept {
  if (for_proxy) return ChallengeAnswer::Prompt;
  return is_trusted(trust, position) ? ChallengeAnswer::Prompt : ChallengeAnswer::Refuse;
}

bool may_ask_permission(OriginTrust trust, Position /*position*/, PermissionKind kind) noexcept {
  // The engines keep a grant for the origin, not for the place it was given in: a partner
  // granted as the top document could then notify from a frame inside any page. Only the
  // service, trusted wherever it appears, is asked.
  return kind == PermissionKind::Notifications && trust == OriginTrust::Service;
}

bool may_start_download(OriginTrust initiator, Position position) noexcept {
  return is_trusted(initiator, position);
}

bool may_launch_external(OriginTrust initiator, Position position) noexcept {
  return is_trusted(initiator, position);
}

}  // namespace shell::core
