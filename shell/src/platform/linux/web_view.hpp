// The web engine side of the Linux backend. Two places matter to everything that plugs into
// the engine:
//   WebEnvironment::create  - the one web context and network session of the application;
//                             register URI schemes and other context-wide handlers there,
//                             before any view exists.
//   create_web_view         - every web view; per-view set-up (user content manager, script
//                             message handlers, page scripts, signals) goes there.
#pragma once

#include <webkit/webkit.h>

#include <filesystem>
#include <memory>

#include "platform/linux/gobject_ptr.hpp"
#include "platform/linux/notification_store.hpp"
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

 private:
  const Context& context_;
  GObjectPtr<WebKitWebContext> web_context_;
  GObjectPtr<WebKitNetworkSession> session_;
  NotificationStore notifications_;
};

// Creates the web view of `window` with its page scripts and navigation policy.
[[nodiscard]] GObjectPtr<WebKitWebView> create_web_view(WebEnvironment& web, TopLevelWindow& window,
                                                        const WindowSpec& spec);

// Starts loading the window's content: an external address, or a path on the local origin.
void load_content(WebKitWebView* view, const WindowContent& content);

}  // namespace shell::platform::gtk
