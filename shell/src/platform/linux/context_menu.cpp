#include "platform/linux/context_menu.hpp"

#include <gio/gio.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "core/window_texts.hpp"
#include "platform/linux/gobject_ptr.hpp"
#include "shell/opener.hpp"
#include "url/url.hpp"

namespace shell::platform::gtk {

namespace {

constexpr const char* kOpenInBrowser = core::texts::kOpenInBrowser.data();

constexpr std::array kNewWindowActions = {
    WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW,
    WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW,
    WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW,
    WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW,
    WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW,
};

void remove_new_window_items(WebKitContextMenu* menu) {
  // Collected first: removing an item changes the list being walked.
  GList* doomed = nullptr;
  for (GList* item = webkit_context_menu_get_items(menu); item != nullptr; item = item->next) {
    auto* menu_item = static_cast<WebKitContextMenuItem*>(item->data);
    if (WebKitContextMenu* submenu = webkit_context_menu_item_get_submenu(menu_item)) {
      remove_new_window_items(submenu);
    }
    if (std::ranges::find(kNewWindowActions, webkit_context_menu_item_get_stock_action(
                                                 menu_item)) != kNewWindowActions.end()) {
      doomed = g_list_prepend(doomed, menu_item);
    }
  }
  for (GList* item = doomed; item != nullptr; item = item->next) {
    webkit_context_menu_remove(menu, static_cast<WebKitContextMenuItem*>(item->data));
  }
  g_list_free(doomed);
}

void free_url(gpointer data, GClosure* /*closure*/) noexcept {
  std::unique_ptr<url::Url>(static_cast<url::Url*>(data));
}

// The link the user right-clicked, taken when the menu opens: a page that changes the link
// afterwards changes nothing.
void on_open_in_browser(GSimpleAction* /*action*/, GVariant* /*parameter*/,
                        gpointer data) noexcept {
  try {
    // A failure concerns this one address: dropped, as for every hand-over.
    (void)opener::open_url(*static_cast<const url::Url*>(data));
  } catch (...) {
    // Nothing is opened.
  }
}

void add_open_in_browser(WebKitContextMenu* menu, WebKitHitTestResult* hit) {
  if (webkit_hit_test_result_context_is_link(hit) == FALSE) return;
  const char* link = webkit_hit_test_result_get_link_uri(hit);
  if (link == nullptr) return;
  auto parsed = url::parse(link);
  if (!parsed || (parsed->scheme() != "http" && parsed->scheme() != "https")) return;

  // The action belongs to this menu alone, in no action group a page could reach.
  auto action = adopt(g_simple_action_new("open-link-in-browser", nullptr));
  g_signal_connect_data(action.get(), "activate", G_CALLBACK(&on_open_in_browser),
                        std::make_unique<url::Url>(std::move(*parsed)).release(), &free_url,
                        GConnectFlags{});
  webkit_context_menu_prepend(menu, webkit_context_menu_item_new_from_gaction(
                                        G_ACTION(action.get()), kOpenInBrowser, nullptr));
}

gboolean on_context_menu(WebKitWebView* /*view*/, WebKitContextMenu* menu, WebKitHitTestResult* hit,
                         gpointer /*data*/) noexcept {
  try {
    remove_new_window_items(menu);
    add_open_in_browser(menu, hit);
  } catch (...) {
    // The engine's menu, as far as it was changed.
  }
  return FALSE;  // the menu shows
}

}  // namespace

void install_context_menu(WebKitWebView* view, SignalConnections& signals) {
  signals.connect(view, "context-menu", G_CALLBACK(&on_context_menu), nullptr);
}

}  // namespace shell::platform::gtk
