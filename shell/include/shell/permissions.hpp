// Page permissions: the catalogue of operations, the resolved table and the authority that
// decides each page request. (Filled in by the permissions work; the context only needs
// PermissionAuthority to be a movable value built from a resolved table.)
#pragma once

namespace shell {

class PermissionAuthority {
 public:
  PermissionAuthority() = default;
};

}  // namespace shell
