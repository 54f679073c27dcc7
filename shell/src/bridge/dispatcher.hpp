// Routes checked page requests to the handlers of the shell's command modules.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "bridge/handler.hpp"
#include "bridge/message.hpp"
#include "shell/permissions.hpp"

namespace shell::bridge {

class Dispatcher {
 public:
  explicit Dispatcher(const PermissionAuthority& authority) : authority_(authority) {}

  // Registers `handler` for "<module>:<operation>"; the module exists from then on.
  void add(std::string_view module, std::string_view operation, Handler handler);

  // Checks a page's message against the authority and runs its handler. Nothing runs unless
  // the check lets the request through; a refusal answers with the ACL text. Never throws.
  [[nodiscard]] Reply dispatch(const Message& message, std::string_view window_label,
                               std::string_view webview_label) const noexcept;

 private:
  const PermissionAuthority& authority_;
  std::map<std::string, std::map<std::string, Handler, std::less<>>, std::less<>> modules_;
};

// The error of a request whose module this shell does not have ("service not found: <module>").
[[nodiscard]] std::string module_not_found(std::string_view module);

}  // namespace shell::bridge
