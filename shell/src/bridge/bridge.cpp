/*
 * Turns one page request into one answer by parsing the text, dispatching the message and shaping
 * the reply. Built-in handlers are registered once, at construction, and keep working on the
 * bridge's own state.
 */
#include "bridge/bridge.hpp"

#include <utility>

namespace shell::bridge {

Bridge::Bridge(const Context& context, BackendAccess& host)
    : state_(context, host), dispatcher_(context.authority) {
  // The handlers capture state_ by reference, so it must stay at one address for as long as the
  // dispatcher can run them.
  add_builtin_modules(dispatcher_, state_);
}

std::optional<std::string> Bridge::answer(std::string_view request, Sender sender,
                                          std::string_view window_label,
                                          std::string_view webview_label) noexcept {
  try {
    auto read = read_request(request, std::move(sender));
    if (!read) return std::nullopt;
    // A malformed message skips dispatch but is still answered under its id.
    const Reply reply = read->message
                            ? dispatcher_.dispatch(*read->message, window_label, webview_label)
                            : Reply(std::unexpected(read->message.error()));
    return answer_text(read->id, reply);
  } catch (...) {
    // Out of memory while shaping the answer: the page's call stays unanswered.
    return std::nullopt;
  }
}

void Bridge::add_command(std::string_view module, std::string_view operation, Handler handler) {
  dispatcher_.add(module, operation, std::move(handler));
}

void Bridge::forget_webview(std::string_view webview_label) {
  state_.events.forget(webview_label);
  state_.resources.release_all(webview_label);
}

}  // namespace shell::bridge
