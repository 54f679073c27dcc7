/*
 * Builds the engine objects the application shares, then the view of each window on top of them.
 * create makes the web context and the network session, and the constructor sets up the
 * notification store and the downloads beside them. make_view joins context and session with a
 * content manager made for that one view. Scripts, bridge, policy and guards are all in place
 * before load_content starts a page.
 */
#include "platform/linux/web_view.hpp"

#include <glib.h>

#include <filesystem>
#include <string>
#include <variant>

#include "platform/linux/backend.hpp"
#include "platform/linux/bridge.hpp"
#include "platform/linux/context_menu.hpp"
#include "platform/linux/local_scheme.hpp"
#include "platform/linux/spelling.hpp"
#include "platform/linux/window.hpp"

namespace shell::platform::gtk {

namespace {

// Shared by create and the constructor, so that the cookies and the notification answers land in
// the same data folder.
std::filesystem::path user_folder(const char* base, const Config& config) {
  return std::filesystem::path(base) / config.folder_name();
}

}  // namespace

Result<std::unique_ptr<WebEnvironment>> WebEnvironment::create(const Context& context) {
  const auto data_dir = user_folder(g_get_user_data_dir(), context.config);
  const auto cache_dir = user_folder(g_get_user_cache_dir(), context.config);

  auto web_context = adopt(webkit_web_context_new());
  auto session = adopt(webkit_network_session_new(data_dir.c_str(), cache_dir.c_str()));
  if (!web_context || !session) return fail("failed to create the web engine's context");
  register_local_scheme(web_context.get(), context.assets.get());

  // Without this the engine keeps cookies in memory only, and sign-in would not survive a
  // restart.
  WebKitCookieManager* cookies = webkit_network_session_get_cookie_manager(session.get());
  const auto cookie_file = data_dir / "cookies.sqlite";
  webkit_cookie_manager_set_persistent_storage(cookies, cookie_file.c_str(),
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  auto web = std::make_unique<WebEnvironment>(context, std::move(web_context), std::move(session));
  // Needs the finished object, because the store is a member of it, and still comes before any
  // view uses the context.
  web->notification_store().provide_to(web->web_context());
  return web;
}

// downloads_ reads session_, not the parameter, which is already moved from. This relies on
// session_ being declared before downloads_.
WebEnvironment::WebEnvironment(const Context& context, GObjectPtr<WebKitWebContext> web_context,
                               GObjectPtr<WebKitNetworkSession> session)
    : context_(context),
      web_context_(std::move(web_context)),
      session_(std::move(session)),
      notifications_(user_folder(g_get_user_data_dir(), context.config) /
                     "notification-permissions"),
      downloads_(session_.get(),
                 user_folder(g_get_user_cache_dir(), context.config) / "downloads") {}

namespace {

// The content manager can only be given to a view at construction, so it is filled first and
// passed in with the context and session.
GObjectPtr<WebKitWebView> make_view(WebEnvironment& web, TopLevelWindow& window,
                                    const WindowSpec& spec) {
  auto content_manager = adopt(webkit_user_content_manager_new());
  for (const auto& source : spec.page_scripts) {
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content_manager.get(), script);
    // The manager holds its own reference to the script.
    webkit_user_script_unref(script);
  }

  // The window is still being constructed here: its GtkWindow is made only after the web view, so
  // it cannot be used yet.
  window.backend().page_bridge().attach(window, content_manager.get());

  // A new widget starts with a floating reference, unlike the plain objects passed to adopt.
  return retain(WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web.web_context(), "network-session",
                   web.session(), "user-content-manager", content_manager.get(), nullptr)));
}

}  // namespace

// The guards get the manager that make_view created, fetched back from the view that now holds it.
WebView::WebView(WebEnvironment& web, TopLevelWindow& window, const WindowSpec& spec)
    : view_(make_view(web, window, spec)),
      policy_(install_navigation_policy(view_.get(), window, signals_)),
      guards_(view_.get(), webkit_web_view_get_user_content_manager(view_.get()),
              spec.classify_origin) {
  enable_spell_checking_after_first_load(view_.get());
  install_context_menu(view_.get(), signals_);
}

void load_content(WebKitWebView* view, const WindowContent& content) {
  webkit_web_view_load_uri(view, content_address(content).c_str());
}

}  // namespace shell::platform::gtk
