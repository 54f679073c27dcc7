// The page bridge of one application: its command modules, and the one entry through which every
// page request passes on its way to them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/dispatcher.hpp"
#include "bridge/backend_access.hpp"
#include "bridge/message.hpp"
#include "bridge/modules/modules.hpp"
#include "shell/context.hpp"

namespace shell::bridge {

class Bridge {
 public:
  // `context` and `host` must outlive the bridge.
  Bridge(const Context& context, BackendAccess& host);
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

  // Answers one page request from a web view (the answer's JSON text: the operation's result,
  // or an error text, the ACL refusal when the authority refuses), or nothing for a text that
  // is not a request. `sender` is what the engine says about the sending document. Never
  // throws.
  [[nodiscard]] std::optional<std::string> answer(std::string_view request, Sender sender,
                                                  std::string_view window_label,
                                                  std::string_view webview_label) noexcept;

  // Adds the handler of a command outside the built-in modules (a builder's service's).
  void add_command(std::string_view module, std::string_view operation, Handler handler);

  // Drops what the web view held (listeners, images, menus) when it goes away.
  void forget_webview(std::string_view webview_label);

 private:
  ModuleState state_;
  Dispatcher dispatcher_;
};

}  // namespace shell::bridge
