// The page bridge on WebView2.
//
// The engine has no private script worlds: the relay below runs in the page's own world, so a
// page script can call it, replace it or post messages of its own. That gives a page nothing,
// because the relay carries only what the page may choose anyway (an operation and its
// arguments). What the permission authority reads comes from the engine and the backend:
//   - the sender's URL is the Source of the engine's message event, the URL of the document
//     that posted it;
//   - whether it is the top document is decided by which event raised it: the view's own event
//     (and only while its Source is the view's current top-level address), or the event of a
//     frame the engine reported through FrameCreated, whose messages are never the top
//     document's;
//   - the window and web-view labels are those of the view the event belongs to.
// Answers go back to the document that asked, through the same view or frame.
#pragma once

#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "bridge_host.hpp"
#include "event_registrations.hpp"
#include "webview2_api.hpp"

namespace shell::platform::win32 {

class Win32Backend;
class TopLevelWindow;

class PageBridge {
 public:
  explicit PageBridge(Win32Backend& backend);
  PageBridge(const PageBridge&) = delete;
  PageBridge& operator=(const PageBridge&) = delete;

  [[nodiscard]] bridge::Bridge& bridge() noexcept { return bridge_; }

  // The document scripts every frame gets, in order: this engine's relay, then the page API.
  [[nodiscard]] std::vector<std::wstring> scripts() const;
  // Listens to the view's messages and to those of the frames it creates; the handlers are
  // kept in `events`, a frame's until the frame goes.
  void attach(TopLevelWindow& window, wv2::ICoreWebView2* view, EventRegistrations& events);
  // Drops what the window's web view held.
  void detach(const TopLevelWindow& window);
  [[nodiscard]] BridgeHost& host() noexcept { return host_; }

 private:
  BridgeHost host_;
  bridge::Bridge bridge_;
};

}  // namespace shell::platform::win32
