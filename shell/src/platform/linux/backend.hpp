// The GTK 4 + WebKitGTK 6.0 backend: one GtkApplication, its event loop and its windows.
#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <string_view>

#include "core/window_table.hpp"
#include "platform/linux/gobject_ptr.hpp"
#include "platform/linux/web_view.hpp"
#include "platform/linux/window.hpp"
#include "platform/platform.hpp"

namespace shell::platform::gtk {

class PageBridge;

class GtkBackend final : public Backend {
 public:
  // Fails when GTK cannot open a display.
  static Result<std::unique_ptr<GtkBackend>> create(const Context& context);
  GtkBackend(const Context& context, GObjectPtr<GtkApplication> application,
             std::unique_ptr<WebEnvironment> web);
  ~GtkBackend() override;
  GtkBackend(const GtkBackend&) = delete;
  GtkBackend& operator=(const GtkBackend&) = delete;

  int run(LoopCallbacks callbacks) override;
  Result<void> create_window(WindowSpec spec) override;
  void exit(int code) override;
  void add_page_command(std::string_view module, std::string_view operation,
                        bridge::Handler handler) override;

  // The window with this label, or nullptr. Windows live until the user closes them.
  [[nodiscard]] TopLevelWindow* find_window(std::string_view label) const {
    return windows_.find(label);
  }
  [[nodiscard]] const core::WindowTable<TopLevelWindow>& windows() const noexcept {
    return windows_;
  }
  [[nodiscard]] const Context& context() const noexcept { return context_; }
  [[nodiscard]] WebEnvironment& web() noexcept { return *web_; }
  [[nodiscard]] GtkApplication* application() const noexcept { return application_.get(); }
  // The page bridge that every web view of this backend reports to.
  [[nodiscard]] PageBridge& page_bridge() noexcept { return *page_bridge_; }

  // Called by a window when GTK has destroyed it.
  void forget_window(const TopLevelWindow& window);

 private:
  static void on_activate(GApplication* application, gpointer self) noexcept;
  static void on_window_removed(GtkApplication* application, GtkWindow* window,
                                gpointer self) noexcept;

  const Context& context_;
  GObjectPtr<GtkApplication> application_;
  std::unique_ptr<WebEnvironment> web_;
  std::unique_ptr<PageBridge> page_bridge_;
  core::WindowTable<TopLevelWindow> windows_;
  LoopCallbacks callbacks_;
  bool ready_ = false;
  int exit_code_ = 0;
};

}  // namespace shell::platform::gtk
