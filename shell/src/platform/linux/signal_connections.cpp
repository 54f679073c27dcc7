/*
 * Pairs each handler id with a weak reference to its object, so that the handlers can be ended
 * whether or not the object still exists. connect appends to the list and disconnect_all empties
 * it from the back.
 */
#include "platform/linux/signal_connections.hpp"

namespace shell::platform::gtk {

SignalConnections::Connection::Connection(gpointer object, gulong handler) noexcept : id(handler) {
  g_weak_ref_init(&instance, object);
}

SignalConnections::Connection::~Connection() {
  g_weak_ref_clear(&instance);
}

gulong SignalConnections::connect(gpointer instance, const char* signal, GCallback handler,
                                  gpointer data, GClosureNotify release, GConnectFlags flags) {
  // Room first: once GLib has the handler, keeping its id cannot fail.
  connections_.reserve(connections_.size() + 1);
  auto kept = std::make_unique<Connection>(instance, 0);
  const gulong id = g_signal_connect_data(instance, signal, handler, data, release, flags);
  if (id == 0) return 0;
  kept->id = id;
  connections_.push_back(std::move(kept));
  return id;
}

void SignalConnections::disconnect_all() noexcept {
  while (!connections_.empty()) {
    const auto& last = connections_.back();
    // A strong reference, or null once the object is finalized; it keeps the object alive through
    // the disconnect and is given back below.
    if (gpointer object = g_weak_ref_get(&last->instance); object != nullptr) {
      if (g_signal_handler_is_connected(object, last->id)) {
        g_signal_handler_disconnect(object, last->id);
      }
      g_object_unref(object);
    }
    connections_.pop_back();
  }
}

}  // namespace shell::platform::gtk
