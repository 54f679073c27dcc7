// The GTK 4 + WebKitGTK 6.0 backend: one GtkApplication, its event loop and its windows.
#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/common_backend.hpp"
#include "platform/linux/gobject_ptr.hpp"
#include "platform/linux/signal_connections.hpp"
#include "platform/linux/web_view.hpp"
#include "platform/linux/window.hpp"

namespace shell::platform::gtk {

class PageBridge;

class GtkBackend final : public CommonBackend<GtkBackend, TopLevelWindow, PageBridge> {
 public:
  // Fails when GTK cannot open a display. When another process runs the application, the
  // backend has no web engine and run() only asks that process to bring its window forward.
  static Result<std::unique_ptr<GtkBackend>> create(const Context& context);
  GtkBackend(const Context& context, GObjectPtr<GtkApplication> application,
             std::unique_ptr<WebEnvironment> web);
  ~GtkBackend() override;
  GtkBackend(const GtkBackend&) = delete;
  GtkBackend& operator=(const GtkBackend&) = delete;

  int run(LoopCallbacks callbacks) override;
  void exit(int code) override;

  [[nodiscard]] WebEnvironment& web() noexcept { return *web_; }
  [[nodiscard]] GtkApplication* application() const noexcept { return application_.get(); }

 private:
  friend CommonBackend;
  // The engine's environment is made with the backend, unless another process runs the
  // application: this one then makes no window.
  [[nodiscard]] Result<void> prepare_engine() const {
    if (!web_) return fail("the application runs in another process");
    return {};
  }
  static void show(TopLevelWindow& window);
  void end_loop();

  static void on_activate(GApplication* application, gpointer self) noexcept;

  GObjectPtr<GtkApplication> application_;
  std::unique_ptr<WebEnvironment> web_;
  LoopCallbacks callbacks_;
  bool ready_ = false;
  int exit_code_ = 0;
  SignalConnections signals_;  // on application_
};

}  // namespace shell::platform::gtk
