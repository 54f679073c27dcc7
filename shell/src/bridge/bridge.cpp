#include "bridge/bridge.hpp"

#include <utility>

namespace shell::bridge {

Bridge::Bridge(const Context& context, Host& host)
    : state_(context, host), dispatcher_(context.authority) {
  add_builtin_modules(dispatcher_, state_);
}

Reply Bridge::handle(std::string_view message, std::string_view window_label,
                     std::string_view webview_label) noexcept {
  return dispatcher_.dispatch(message, window_label, webview_label);
}

void Bridge::add_command(std::string_view module, std::string_view operation, Handler handler) {
  dispatcher_.add(module, operation, std::move(handler));
}

void Bridge::forget_webview(std::string_view webview_label) {
  state_.events.forget(webview_label);
  state_.resources.release_all(webview_label);
}

}  // namespace shell::bridge
