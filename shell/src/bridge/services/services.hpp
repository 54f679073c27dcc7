// The shell's built-in page services. Each file registers the handlers of one module with
// the dispatcher; they share the state below. The tray has no service in this shell, so its
// operations, once allowed, fail with the dispatcher's "service not found".
#pragma once

#include "bridge/dispatcher.hpp"
#include "bridge/events.hpp"
#include "bridge/host.hpp"
#include "bridge/resources.hpp"
#include "shell/context.hpp"

namespace shell::bridge {

struct ServiceState {
  ServiceState(const Context& c, Host& h) : context(c), host(h), events(h) {}
  const Context& context;
  Host& host;
  Resources resources;
  EventHub events;
};

// The version of this shell, as the application-information service reports it.
inline constexpr std::string_view kShellVersion = "0.2.0";

void add_app_service(Dispatcher& dispatcher, ServiceState& state);
void add_event_service(Dispatcher& dispatcher, ServiceState& state);
void add_image_service(Dispatcher& dispatcher, ServiceState& state);
void add_menu_service(Dispatcher& dispatcher, ServiceState& state);
void add_path_service(Dispatcher& dispatcher, ServiceState& state);
void add_resource_service(Dispatcher& dispatcher, ServiceState& state);
void add_webview_service(Dispatcher& dispatcher, ServiceState& state);
void add_window_service(Dispatcher& dispatcher, ServiceState& state);

inline void add_builtin_services(Dispatcher& dispatcher, ServiceState& state) {
  add_app_service(dispatcher, state);
  add_event_service(dispatcher, state);
  add_image_service(dispatcher, state);
  add_menu_service(dispatcher, state);
  add_path_service(dispatcher, state);
  add_resource_service(dispatcher, state);
  add_webview_service(dispatcher, state);
  add_window_service(dispatcher, state);
}

}  // namespace shell::bridge
