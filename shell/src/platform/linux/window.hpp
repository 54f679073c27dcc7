// One top-level window of the Linux backend: a GtkWindow whose child is a box holding the find
// bar above the web view, which has its download notices over it (WindowFeatures::content()).
// Other parts of the backend reach a window through GtkBackend::find_window(label).
#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <memory>
#include <string>

#include "platform/linux/origin_guards.hpp"
#include "platform/linux/signal_connections.hpp"
#include "platform/linux/web_view.hpp"
#include "platform/linux/window_features.hpp"
#include "platform/platform.hpp"

namespace shell::platform::gtk {

class GtkBackend;
class WindowState;

class TopLevelWindow {
 public:
  static Result<std::unique_ptr<TopLevelWindow>> create(GtkBackend& backend, WindowSpec spec);
  TopLevelWindow(GtkBackend& backend, WindowSpec spec);
  ~TopLevelWindow();
  TopLevelWindow(const TopLevelWindow&) = delete;
  TopLevelWindow& operator=(const TopLevelWindow&) = delete;

  // The window's label, which its one web view bears too.
  [[nodiscard]] const std::string& label() const noexcept { return spec_.label; }
  [[nodiscard]] GtkWindow* gtk_window() const noexcept { return window_; }
  [[nodiscard]] WebKitWebView* web_view() const noexcept { return web_view_.get(); }
  // The web view's navigation policy and origin guards.
  [[nodiscard]] const NavigationPolicyInstalled& navigation_policy() const noexcept {
    return web_view_.policy();
  }
  [[nodiscard]] const OriginGuards& origin_guards() const noexcept { return web_view_.guards(); }
  [[nodiscard]] const NavigationHook& navigation_hook() const noexcept {
    return spec_.navigation_hook;
  }
  // How far origins that ask for more than showing a page are trusted (see core/trust.hpp).
  [[nodiscard]] const OriginClassifier& classify_origin() const noexcept {
    return spec_.classify_origin;
  }
  [[nodiscard]] GtkBackend& backend() const noexcept { return backend_; }

  void present();

 private:
  static void on_destroy(GtkWidget* widget, gpointer self) noexcept;

  GtkBackend& backend_;
  WindowSpec spec_;
  GtkWindow* window_ = nullptr;  // owned by GTK's list of toplevels until destroyed
  WebView web_view_;
  std::unique_ptr<WindowState> state_;
  std::unique_ptr<WindowFeatures> features_;
  SignalConnections signals_;  // on window_
};

}  // namespace shell::platform::gtk
