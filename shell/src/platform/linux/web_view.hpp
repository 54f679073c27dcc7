// The web engine side of the Linux backend:
//   WebEnvironment::create  - the one web context and network session of the application;
//                             URI schemes and other context-wide handlers are registered
//                             there, before any view exists.
//   WebView                 - a web view with its user content manager, page scripts, page
//                             bridge, navigation policy and origin guards (the policy's and the
//                             guards' signals are connected by their own install functions);
//                             the window's other features (find bar, host strip, download
//                             notices, full screen, downloads, offline page, crashes,
//                             permissions, closing) connect theirs as members of
//                             WindowFeatures (window_features.hpp).
#pragma once

#include <webkit/webkit.h>

#include <filesystem>
#include <memory>

#include "platform/linux/downloads.hpp"
#include "platform/linux/gobject_ptr.hpp"
#include "platform/linux/navigation_policy.hpp"
#include "platform/linux/notification_store.hpp"
#include "platform/linux/origin_guards.hpp"
#include "platform/linux/signal_connections.hpp"
#include "platform/platform.hpp"

namespace shell::platform::gtk {

class TopLevelWindow;

class WebEnvironment {
 public:
  // Website data and cookies persist in $XDG_DATA_HOME/<identifier>, the cache in
  // $XDG_CACHE_HOME/<identifier>.
  static Result<std::unique_ptr<WebEnvironment>> create(const Context& context);
  WebEnvironment(const Context& context, GObjectPtr<WebKitWebContext> web_context,
                 GObjectPtr<WebKitNetworkSession> session);

  [[nodiscard]] const Context& context() const noexcept { return context_; }
  [[nodiscard]] WebKitWebContext* web_context() const noexcept { return web_context_.get(); }
  [[nodiscard]] WebKitNetworkSession* session() const noexcept { return session_.get(); }
  // The user's answers about notifications, in the data folder.
  [[nodiscard]] NotificationStore& notification_store() noexcept { return notifications_; }
  // The session's downloads, staged in the cache folder.
  [[nodiscard]] Downloads& downloads() noexcept { return downloads_; }

 private:
  const Context& context_;
  GObjectPtr<WebKitWebContext> web_context_;
  GObjectPtr<WebKitNetworkSession> session_;
  NotificationStore notifications_;
  Downloads downloads_;
};

// The web view of a window, with its page scripts, page bridge, navigation policy and origin
// guards; nothing loaded yet.
class WebView {
 public:
  WebView(WebEnvironment& web, TopLevelWindow& window, const WindowSpec& spec);
  WebView(const WebView&) = delete;
  WebView& operator=(const WebView&) = delete;

  [[nodiscard]] WebKitWebView* get() const noexcept { return view_.get(); }
  [[nodiscard]] const NavigationPolicyInstalled& policy() const noexcept { return policy_; }
  [[nodiscard]] const OriginGuards& guards() const noexcept { return guards_; }

  // Ends the navigation policy's and the context menu's handlers (the guards end theirs when
  // they go).
  void end_handlers() noexcept { signals_.disconnect_all(); }

 private:
  // In this order: the view first, the handlers' owner before the installs that use it.
  GObjectPtr<WebKitWebView> view_;
  SignalConnections signals_;
  NavigationPolicyInstalled policy_;
  OriginGuards guards_;
};

// Starts loading the window's content: an external address, or a path on the local origin.
void load_content(WebKitWebView* view, const WindowContent& content);

}  // namespace shell::platform::gtk
