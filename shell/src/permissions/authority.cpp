// Deciding a page request against the resolved permission table.
#include <algorithm>
#include <ranges>

#include "permissions/catalogue.hpp"
#include "shell/permissions.hpp"
#include "url/url.hpp"

namespace shell {
namespace {

// Decides whether a page may run an operation: the catalogue must know it, no denied grant may
// cover the request, and at least one allowed grant must. PermissionAuthority::decide settles once
// whether the page is local, then passes each grant to covers. Every refusal carries the same
// message, whatever its cause.
bool any_match(std::span<const std::string_view> patterns, std::string_view text) {
  return std::ranges::any_of(patterns, [&](std::string_view p) { return glob_match(p, text); });
}

// Whether the grant covers the request: the origin kind first, then the window label or the
// web view's label.
bool covers(const Grant& grant, const PermissionRequest& request, bool local) {
  if (grant.origin == OriginKind::Local) {
    if (!local) return false;
  } else {
    if (local || !any_match(grant.remote_urls, request.page.href())) return false;
  }
  // A match on either label is enough, and an empty pattern list matches nothing.
  return any_match(grant.windows, request.window_label) ||
         any_match(grant.webviews, request.webview_label);
}

std::span<const Grant> grants_for(std::span<const OperationGrants> map,
                                  std::string_view operation) {
  // An operation without an entry gives an empty span, so the loops in decide simply do not run.
  const auto it = std::ranges::find(map, operation, &OperationGrants::operation);
  return it == map.end() ? std::span<const Grant>{} : it->grants;
}

}  // namespace

bool is_local_origin(const url::Url& page) {
  return page.scheme() == kLocalOriginScheme && page.host() == kLocalOriginHost &&
         !page.port().has_value() && page.username().empty() && page.password().empty();
}

std::string refusal_message(std::string_view operation) {
  std::string text = "Command ";
  text.append(operation).append(" not allowed by ACL");
  return text;
}

std::expected<std::vector<const Grant*>, std::string> PermissionAuthority::decide(
    const PermissionRequest& request) const {
  if (!permissions::is_known_operation(request.operation)) {
    return std::unexpected(refusal_message(request.operation));
  }
  const bool local = is_local_origin(request.page);
  // Denials come first: one covering denial refuses the request, however many allowed grants
  // match.
  for (const auto& grant : grants_for(table_.denied, request.operation)) {
    if (covers(grant, request, local)) return std::unexpected(refusal_message(request.operation));
  }
  std::vector<const Grant*> kept;
  for (const auto& grant : grants_for(table_.allowed, request.operation)) {
    // The pointers refer to the table's own grants and must not outlive them.
    if (covers(grant, request, local)) kept.push_back(&grant);
  }
  if (kept.empty()) return std::unexpected(refusal_message(request.operation));
  return kept;
}

}  // namespace shell
