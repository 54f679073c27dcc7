#include "platform/linux/backend.hpp"

#include <gdk/x11/gdkx.h>

#include <utility>

#include "core/boundary.hpp"
#include "platform/linux/bridge.hpp"
#include "platform/linux/single_instance.hpp"
#include "shell/fatal.hpp"

namespace shell::platform {

Result<std::unique_ptr<Backend>> make_backend(const Context& context) {
  auto backend = gtk::GtkBackend::create(context);
  if (!backend) return std::unexpected(backend.error());
  return std::unique_ptr<Backend>(std::move(*backend));
}

}  // namespace shell::platform

namespace shell::platform::gtk {

Result<std::unique_ptr<GtkBackend>> GtkBackend::create(const Context& context) {
  set_fatal_runtime_version("WebKitGTK " + std::to_string(webkit_get_major_version()) + "." +
                            std::to_string(webkit_get_minor_version()) + "." +
                            std::to_string(webkit_get_micro_version()));
  const char* id = context.config.identifier.empty() ? nullptr : context.config.identifier.c_str();
  if (id != nullptr && !g_application_id_is_valid(id)) id = nullptr;
  // The window's class (X11 WM_CLASS) is the application id, like the installed desktop
  // entry's name and StartupWMClass, so that docks match the window with its launcher.
  if (id != nullptr && g_get_prgname() == nullptr) g_set_prgname(id);
  if (!gtk_init_check()) return fail("failed to initialize GTK: no display could be opened");
  if (GdkDisplay* display = gdk_display_get_default();
      id != nullptr && display != nullptr && GDK_IS_X11_DISPLAY(display)) {
    gdk_x11_display_set_program_class(display, id);
  }
  // One copy per session: a later start hands over to the running one before it makes a web
  // engine on the same profile.
  auto application = adopt(gtk_application_new(id, G_APPLICATION_DEFAULT_FLAGS));
  if (runs_elsewhere(application.get())) {
    return std::make_unique<GtkBackend>(context, std::move(application), nullptr);
  }
  auto web = WebEnvironment::create(context);
  if (!web) return std::unexpected(web.error());
  return std::make_unique<GtkBackend>(context, std::move(application), std::move(*web));
}

GtkBackend::GtkBackend(const Context& context, GObjectPtr<GtkApplication> application,
                       std::unique_ptr<WebEnvironment> web)
    : CommonBackend(context), application_(std::move(application)), web_(std::move(web)) {
  open_page_bridge();
}

GtkBackend::~GtkBackend() {
  signals_.disconnect_all();
  close_windows_and_bridge();
}

int GtkBackend::run(LoopCallbacks callbacks) {
  on_last_window_gone(std::move(callbacks.keep_running_without_windows));
  callbacks_ = std::move(callbacks);
  signals_.connect(application_.get(), "activate", G_CALLBACK(&GtkBackend::on_activate), this);
  const int status = g_application_run(G_APPLICATION(application_.get()), 0, nullptr);
  return exit_code_ != 0 ? exit_code_ : status;
}

void GtkBackend::on_activate(GApplication* application, gpointer self) noexcept {
  auto& backend = *static_cast<GtkBackend*>(self);
  if (backend.ready_) {
    // A later start of the application.
    bring_windows_forward(GTK_APPLICATION(application));
    return;
  }
  backend.ready_ = true;
  // The loop ends when the last window is gone (or on exit()), not when activate returns nor
  // when the application's toolkit windows are gone (a dialog does not keep it running).
  g_application_hold(application);
  core::at_boundary("the event loop", [&] {
    if (backend.callbacks_.on_ready) backend.callbacks_.on_ready();
  });
}

void GtkBackend::end_loop() {
  g_application_quit(G_APPLICATION(application_.get()));
}

void GtkBackend::show(TopLevelWindow& window) {
  window.present();
}

void GtkBackend::exit(int code) {
  exit_code_ = code;
  g_application_quit(G_APPLICATION(application_.get()));
}

}  // namespace shell::platform::gtk
