// Routes checked page requests to the handlers of the shell's page services.
#pragma once

#include <expected>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "shell/permissions.hpp"
#include "url/url.hpp"

namespace shell::bridge {

// Who sent a request, as the engine and the backend know it.
struct Caller {
  std::string_view window_label;
  std::string_view webview_label;
  const url::Url& page;
  bool top_frame;
};

using Reply = std::expected<nlohmann::json, std::string>;
using Handler = std::function<Reply(const nlohmann::json& args, const Caller& caller)>;

class Dispatcher {
 public:
  explicit Dispatcher(const PermissionAuthority& authority) : authority_(authority) {}

  // Registers `handler` for "<module>:<operation>"; the module's service exists from then on.
  void add(std::string_view module, std::string_view operation, Handler handler);

  // Parses a relay message, checks it against the authority and runs its handler. Nothing
  // runs unless the check lets the request through; a refusal answers with the ACL text.
  // Never throws.
  [[nodiscard]] Reply dispatch(std::string_view message, std::string_view window_label,
                               std::string_view webview_label) const noexcept;

 private:
  const PermissionAuthority& authority_;
  std::map<std::string, std::map<std::string, Handler, std::less<>>, std::less<>> services_;
};

// The error of a request whose module has no service in this shell.
[[nodiscard]] std::string service_not_found(std::string_view module);

}  // namespace shell::bridge
