// The signal handlers an object connected to GObjects it does not own, each kept with its
// handler id so that the owner ends them, newest first, when it goes (or when it asks): no
// handler of a destroyed object runs. The Linux counterpart of the Windows backend's
// EventRegistrations.
#pragma once

#include <glib-object.h>

#include <memory>
#include <vector>

namespace shell::platform::gtk {

class SignalConnections {
 public:
  SignalConnections() = default;
  SignalConnections(const SignalConnections&) = delete;
  SignalConnections& operator=(const SignalConnections&) = delete;
  ~SignalConnections() { disconnect_all(); }

  // Connects `handler` to `signal` of `instance`, called with `data`, and keeps it until
  // disconnect_all. An instance finalized before then took its handlers with it and is
  // skipped. `release`, when given, is called on `data` once the handler is gone. Returns
  // GLib's handler id (0 and nothing kept when the signal does not exist).
  gulong connect(gpointer instance, const char* signal, GCallback handler, gpointer data,
                 GClosureNotify release = nullptr, GConnectFlags flags = {});

  // Ends every kept handler, newest first.
  void disconnect_all() noexcept;

 private:
  // A weak reference does not move once made: each lives at an address of its own.
  struct Connection {
    explicit Connection(gpointer instance, gulong id) noexcept;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    GWeakRef instance;
    gulong id;
  };
  std::vector<std::unique_ptr<Connection>> connections_;
};

// A pointer to an object owned elsewhere whose owner outlives the holder (a window's web view,
// held by the window's features). Nothing is released through it.
template <class T>
using Borrowed = T*;

}  // namespace shell::platform::gtk
