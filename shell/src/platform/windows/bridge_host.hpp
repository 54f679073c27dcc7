// The command modules' view of the Win32 backend: window and web-view reads, monitors, base
// folders, event delivery, and native menus (bridge_menus.cpp).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bridge/backend_access.hpp"
#include "win32.hpp"

namespace shell::platform::win32 {

class Win32Backend;

class BridgeHost final : public bridge::BackendAccess {
 public:
  explicit BridgeHost(Win32Backend& backend);
  ~BridgeHost() override;
  BridgeHost(const BridgeHost&) = delete;
  BridgeHost& operator=(const BridgeHost&) = delete;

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

  // A window's menu bar item was chosen (WM_COMMAND from a menu).
  void menu_command(HWND window, unsigned command);
  // A new window takes the application menu, if one is set.
  void window_created(HWND window);

  // The menu side (bridge_menus.cpp): native menus built from the page's trees, and the
  // command ids of their items.
  struct Menus;

 private:
  HWND native_window(std::string_view label) const;

  Win32Backend& backend_;
  std::unique_ptr<Menus> menus_;
};

}  // namespace shell::platform::win32
