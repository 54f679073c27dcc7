// What the command modules need from a platform backend: reads of its windows, web views and
// monitors, the maximise toggle, base folders, native menus and event delivery. A backend
// implements it in its own folder; everything here runs on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/menu_model.hpp"
#include "shell/error.hpp"

namespace shell::bridge {

struct Point {
  double x = 0, y = 0;
};
struct Size {
  double width = 0, height = 0;
};

struct Monitor {
  std::string name;
  Point position;  // physical pixels
  Size size;       // physical pixels
  Point work_position;
  Size work_size;
  double scale_factor = 1.0;
};

// A window's state at the moment of the request. Positions and sizes in physical pixels.
struct WindowState {
  std::string title;
  std::string theme;  // "light" or "dark"
  double scale_factor = 1.0;
  Point inner_position, outer_position;
  Size inner_size, outer_size;
  bool always_on_top = false, closable = true, decorated = true, enabled = true, focused = false,
       fullscreen = false, maximisable = true, maximised = false, minimisable = true,
       minimised = false, resizable = true, visible = true;
};

struct WebviewState {
  std::string label;
  std::string window_label;
  Point position;  // inside its window, physical pixels
  Size size;
};

// The user's base folders as the system names them. The application's own folders are not
// among them: the path module makes those by joining the application's identifier to a base.
enum class BaseFolder {
  Home,
  Config,
  Data,
  Cache,
  Temp,
  Download,
  Document,
  Picture,
};

class BackendAccess {
 public:
  virtual ~BackendAccess() = default;

  [[nodiscard]] virtual std::vector<std::string> window_labels() = 0;
  [[nodiscard]] virtual std::optional<WindowState> window(std::string_view label) = 0;
  [[nodiscard]] virtual std::vector<Monitor> monitors() = 0;
  [[nodiscard]] virtual std::optional<Monitor> primary_monitor() = 0;
  [[nodiscard]] virtual std::optional<Monitor> current_monitor(std::string_view window) = 0;
  [[nodiscard]] virtual std::optional<Point> cursor_position() = 0;
  virtual Result<void> toggle_maximised(std::string_view window) = 0;

  [[nodiscard]] virtual std::vector<WebviewState> webviews() = 0;
  virtual Result<void> toggle_devtools(std::string_view webview) = 0;

  // As UTF-8; nullopt when the platform has no such folder.
  [[nodiscard]] virtual std::optional<std::string> base_folder(BaseFolder folder) = 0;

  // Shows `menu` as a context menu in the window, at `at` (logical pixels in the window's
  // client area) or at the pointer.
  virtual Result<void> popup_menu(std::string_view window, std::shared_ptr<MenuNode> menu,
                                  std::optional<Point> at) = 0;
  // Makes `menu` the menu bar of every window, or of one window.
  virtual Result<void> set_app_menu(std::shared_ptr<MenuNode> menu) = 0;
  virtual Result<void> set_window_menu(std::string_view window, std::shared_ptr<MenuNode> menu) = 0;
  // Called with the activated item when the user picks an item of a shown menu.
  virtual void on_menu_activated(std::function<void(MenuNode& item)> callback) = 0;

  // Runs `call` (a JavaScript expression statement) in the top frame of the web view's page.
  virtual void run_in_page(std::string_view webview, std::string script) = 0;
};

}  // namespace shell::bridge
