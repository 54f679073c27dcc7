// The shell's built-in command modules: the handlers of the page commands that the bridge
// always has. Each file registers the handlers of one module with the dispatcher; they share
// the state below. The tray has no module in this shell, so its operations, once allowed, fail
// with the dispatcher's "service not found". (The builder's services, such as the opener, are
// a different thing: they may add commands of their own module, see Backend::add_page_command.)
#pragma once

#include "bridge/dispatcher.hpp"
#include "bridge/events.hpp"
#include "bridge/backend_access.hpp"
#include "bridge/resources.hpp"
#include "shell/context.hpp"

namespace shell::bridge {

struct ModuleState {
  ModuleState(const Context& c, BackendAccess& h) : context(c), host(h), events(h) {}
  const Context& context;
  BackendAccess& host;
  Resources resources;
  EventHub events;
};

// The version of this shell, as the application-information module reports it.
inline constexpr std::string_view kShellVersion = "0.2.0";

void add_app_module(Dispatcher& dispatcher, ModuleState& state);
void add_event_module(Dispatcher& dispatcher, ModuleState& state);
void add_image_module(Dispatcher& dispatcher, ModuleState& state);
void add_menu_module(Dispatcher& dispatcher, ModuleState& state);
void add_path_module(Dispatcher& dispatcher, ModuleState& state);
void add_resource_module(Dispatcher& dispatcher, ModuleState& state);
void add_webview_module(Dispatcher& dispatcher, ModuleState& state);
void add_window_module(Dispatcher& dispatcher, ModuleState& state);

inline void add_builtin_modules(Dispatcher& dispatcher, ModuleState& state) {
  add_app_module(dispatcher, state);
  add_event_module(dispatcher, state);
  add_image_module(dispatcher, state);
  add_menu_module(dispatcher, state);
  add_path_module(dispatcher, state);
  add_resource_module(dispatcher, state);
  add_webview_module(dispatcher, state);
  add_window_module(dispatcher, state);
}

}  // namespace shell::bridge
