// The catalogue of every page operation the shell knows, by module, with each module's
// default set. The table itself lives in catalogue.cpp; this header only reads it.
#pragma once

#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace shell::permissions {

struct CatalogueOperation {
  std::string_view name;  // unique within its module, e.g. "get-title"
  bool in_default_set;    // part of the module's default set
  std::string_view summary;
};

struct CatalogueModule {
  std::string_view name;  // e.g. "window"
  // Built-in modules are the shell's own page services; the rest come with optional
  // services (the opener).
  bool built_in;
  std::span<const CatalogueOperation> operations;
};

[[nodiscard]] std::span<const CatalogueModule> catalogue() noexcept;

// "<module>:<operation>"
[[nodiscard]] std::string operation_id(std::string_view module, std::string_view operation);

// Whether the catalogue knows the operation id.
[[nodiscard]] bool is_known_operation(std::string_view id) noexcept;

// Names a capability may list, and what each expands to:
//   "<module>:<operation>"  that one operation
//   "defaults/<module>"     the module's default set
//   "defaults/shell"        the union of the default sets of every built-in module
inline constexpr std::string_view kShellDefaultSet = "defaults/shell";
inline constexpr std::string_view kModuleDefaultSetPrefix = "defaults/";

// The operation ids a permission name stands for, in catalogue order; an error message naming
// the permission when the catalogue does not know it.
[[nodiscard]] std::expected<std::vector<std::string>, std::string> expand_permission(
    std::string_view name);

}  // namespace shell::permissions
