// The command modules' view of the Linux backend: window and web-view reads, monitors, base
// folders, event delivery, and native menus (bridge_menus.cpp).
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bridge/backend_access.hpp"

namespace shell::platform::gtk {

class GtkBackend;

class BridgeHost final : public bridge::BackendAccess {
 public:
  explicit BridgeHost(GtkBackend& backend);
  ~BridgeHost() override;
  BridgeHost(const BridgeHost&) = delete;
  BridgeHost& operator=(const BridgeHost&) = delete;

  // The web view with this label has gone: its developer tools are closed with it.
  void forget_webview(std::string_view webview);

  std::vector<std::string> window_labels() override;
  std::optional<bridge::WindowState> window(std::string_view label) override;
  std::vector<bridge::Monitor> monitors() override;
  std::optional<bridge::Monitor> primary_monitor() override;
  std::optional<bridge::Monitor> current_monitor(std::string_view window) override;
  std::optional<bridge::Point> cursor_position() override;
  Result<void> toggle_maximised(std::string_view window) override;
  std::vector<bridge::WebviewState> webviews() override;
  Result<void> toggle_devtools(std::string_view webview) override;
  std::optional<std::string> base_folder(bridge::BaseFolder folder) override;
  Result<void> popup_menu(std::string_view window, std::shared_ptr<bridge::MenuNode> menu,
                          std::optional<bridge::Point> at) override;
  Result<void> set_app_menu(std::shared_ptr<bridge::MenuNode> menu) override;
  Result<void> set_window_menu(std::string_view window,
                               std::shared_ptr<bridge::MenuNode> menu) override;
  void on_menu_activated(std::function<void(bridge::MenuNode&)> callback) override;
  void run_in_page(std::string_view webview, std::string script) override;

  // The menu side (bridge_menus.cpp): actions registered on the application for the items of
  // shown menus, by the key that owns them (the app menu, a window's menu, a popup).
  struct MenuActions;

 private:
  GtkWindow* gtk_window(std::string_view label) const;
  GMenuModel* build_model(const std::string& key, const std::shared_ptr<bridge::MenuNode>& menu);
  void drop_actions(const std::string& key);
  static void on_action(GSimpleAction* action, GVariant* parameter, gpointer data) noexcept;
  static void on_popup_closed(GtkPopover* popover, gpointer data) noexcept;

  GtkBackend& backend_;
  std::map<std::string, bool, std::less<>> devtools_open_;
  std::function<void(bridge::MenuNode&)> menu_callback_;
  std::map<std::string, std::unique_ptr<MenuActions>, std::less<>> menu_actions_;
  unsigned next_action_ = 1;
  unsigned next_popup_ = 1;
  guint sweep_source_ = 0;
};

}  // namespace shell::platform::gtk
