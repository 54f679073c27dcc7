#include "bridge/bridge.hpp"

namespace shell::bridge {

Bridge::Bridge(const Context& context, Host& host)
    : state_(context, host), dispatcher_(context.authority) {
  add_builtin_services(dispatcher_, state_);
}

Reply Bridge::handle(std::string_view message, std::string_view window_label,
                     std::string_view webview_label) noexcept {
  return dispatcher_.dispatch(message, window_label, webview_label);
}

void Bridge::forget_webview(std::string_view webview_label) {
  state_.events.forget(webview_label);
  state_.resources.release_all(webview_label);
}

}  // namespace shell::bridge
