// The page bridge on WebKitGTK.
//
// WebKitGTK's script-message handler does not say which frame sent a message, and in the
// page's own script world every frame, cross-origin iframes included, can reach it. So the
// handler is registered in a private script world that page scripts cannot see, and a relay
// script injected into that world in every frame forwards the page's requests together with
// its own frame's location and whether that frame is the top one. The page API runs in the
// page's world in every frame.
#pragma once

#include <webkit/webkit.h>

#include <list>
#include <memory>
#include <string>

#include "bridge/bridge.hpp"
#include "platform/linux/bridge_host.hpp"
#include "platform/linux/signal_connections.hpp"

namespace shell::platform::gtk {

class GtkBackend;
class TopLevelWindow;

class PageBridge {
 public:
  explicit PageBridge(GtkBackend& backend);
  ~PageBridge();
  PageBridge(const PageBridge&) = delete;
  PageBridge& operator=(const PageBridge&) = delete;

  [[nodiscard]] bridge::Bridge& bridge() noexcept { return bridge_; }

  // Installs the scripts and the message handler in the content manager of the window's web
  // view; call it before the view is created.
  void attach(TopLevelWindow& window, WebKitUserContentManager* manager);

 private:
  struct Attachment {
    PageBridge* bridge;
    std::string label;                  // the window's, which its web view bears too
    WebKitUserContentManager* manager;  // watched with a weak reference
    SignalConnections signals{};        // on manager
  };

  static gboolean on_message(WebKitUserContentManager* manager, JSCValue* value,
                             WebKitScriptMessageReply* reply, gpointer data) noexcept;
  static void on_manager_gone(gpointer data, GObject* manager) noexcept;

  BridgeHost host_;
  bridge::Bridge bridge_;
  std::list<Attachment> attachments_;
};

}  // namespace shell::platform::gtk
