// Page permissions: the resolved permission table and the authority that decides each page
// request against it.
//
// An operation is named "<module>:<operation>", e.g. "window:get-title"; the shell's catalogue
// (shell/src/permissions/catalogue.cpp) lists every operation of every module. A table is
// resolved from an application's capability files at build time and emitted as constant data,
// so every span below points at static storage.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/local_origin.hpp"

namespace url {
class Url;
}

namespace shell {

enum class OriginKind : std::uint8_t {
  Local,   // the application's own local origin
  Remote,  // any other page whose URL matches one of the grant's URL patterns
};

// One entry that lets a request through (or, in the denied map, forbids it).
struct Grant {
  OriginKind origin = OriginKind::Local;
  // Glob patterns ('*' any run of characters, '?' one character) matched against the whole
  // URL of the requesting page; used only for remote grants.
  std::span<const std::string_view> remote_urls;
  // Glob patterns matched against the requesting window's label.
  std::span<const std::string_view> windows;
  // Glob patterns matched against the requesting web view's label.
  std::span<const std::string_view> webviews;
  // Index into PermissionTable::scopes, when the operation consults scope values.
  std::optional<std::uint32_t> scope;
};

struct OperationGrants {
  std::string_view operation;  // "<module>:<operation>"
  std::span<const Grant> grants;
};

// Values an operation may consult: what it may touch and what it must not.
struct Scope {
  std::span<const std::string_view> allow;
  std::span<const std::string_view> deny;
};

struct ModuleScope {
  std::string_view module;
  Scope scope;
};

struct PermissionTable {
  std::span<const OperationGrants> allowed;
  std::span<const OperationGrants> denied;
  std::span<const Scope> scopes;               // referenced by Grant::scope
  std::span<const ModuleScope> global_scopes;  // per module
  bool has_app_manifest = false;  // whether the application defines permissions of its own
};

// Whether the URL belongs to the application's local origin.
[[nodiscard]] bool is_local_origin(const url::Url& page);

// Matches a glob pattern against the whole text: '*' matches any run of characters (also
// none), '?' exactly one; every other character matches itself.
[[nodiscard]] bool glob_match(std::string_view pattern, std::string_view text) noexcept;

struct PermissionRequest {
  std::string_view operation;  // "<module>:<operation>"
  std::string_view window_label;
  std::string_view webview_label;
  const url::Url& page;  // the requesting document's URL, as the engine reports it
};

// The answer a page gets when its request is refused.
[[nodiscard]] std::string refusal_message(std::string_view operation);

// Decides page requests against one resolved table. Immutable once built, so one authority
// may be shared by every web view and thread.
class PermissionAuthority {
 public:
  PermissionAuthority() = default;  // refuses everything
  explicit PermissionAuthority(PermissionTable table) : table_(table) {}

  // The grants that let the request through, or the refusal message. A request for an
  // operation the catalogue does not know is refused like any other.
  [[nodiscard]] std::expected<std::vector<const Grant*>, std::string> decide(
      const PermissionRequest& request) const;

  [[nodiscard]] const PermissionTable& table() const noexcept { return table_; }

 private:
  PermissionTable table_{};
};

}  // namespace shell
