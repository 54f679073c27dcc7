#include "bridge/dispatcher.hpp"

#include <exception>

#include "bridge/args.hpp"
#include "bridge/message.hpp"
#include "url/url.hpp"

namespace shell::bridge {

void Dispatcher::add(std::string_view module, std::string_view operation, Handler handler) {
  auto& handlers = modules_[std::string(module)];
  handlers.insert_or_assign(std::string(operation), std::move(handler));
}

std::string module_not_found(std::string_view module) {
  return "service not found: " + std::string(module);
}

Reply Dispatcher::dispatch(const Message& message, std::string_view window_label,
                           std::string_view webview_label) const noexcept {
  try {
    const auto& op = message.operation;

    // The page's URL comes from its engine, never from the request; one that does not parse
    // cannot be classified and gets the refusal like any other page without a grant.
    const auto page = url::parse(message.sender.url);
    if (!page) return std::unexpected(refusal_message(op));
    const Caller caller{window_label, webview_label, *page, message.sender.top};
    if (auto decision = authority_.decide({op, window_label, webview_label, *page}); !decision) {
      return std::unexpected(std::move(decision.error()));
    }

    // The authority knows only catalogue operations, so `op` has the form module:operation.
    const auto colon = op.find(':');
    const auto module = std::string_view(op).substr(0, colon);
    const auto handlers = modules_.find(module);
    if (handlers == modules_.end()) return std::unexpected(module_not_found(module));
    const auto handler = handlers->second.find(std::string_view(op).substr(colon + 1));
    if (handler == handlers->second.end()) {
      return std::unexpected("operation " + op + " is not supported by this shell");
    }
    try {
      return handler->second(message.args, caller);
    } catch (const ArgumentError& e) {
      return std::unexpected(op + ": " + e.what());
    }
  } catch (const std::exception& e) {
    return std::unexpected(std::string("internal error: ") + e.what());
  } catch (...) {
    return std::unexpected("internal error");
  }
}

}  // namespace shell::bridge
