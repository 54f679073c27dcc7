#include "platform/linux/window.hpp"

#include "core/window_size.hpp"
#include "platform/linux/backend.hpp"
#include "platform/linux/web_view.hpp"
#include "platform/linux/window_icon.hpp"
#include "platform/linux/window_state.hpp"

namespace shell::platform::gtk {

Result<std::unique_ptr<TopLevelWindow>> TopLevelWindow::create(GtkBackend& backend,
                                                               WindowSpec spec) {
  return std::make_unique<TopLevelWindow>(backend, std::move(spec));
}

TopLevelWindow::TopLevelWindow(GtkBackend& backend, WindowSpec spec)
    : backend_(backend), spec_(std::move(spec)), web_view_(backend_.web(), *this, spec_) {
  window_ = GTK_WINDOW(gtk_application_window_new(backend_.application()));
  gtk_window_set_title(window_, spec_.title.c_str());
  if (spec_.icon != nullptr && spec_.icon->has_value()) set_window_icon(window_, **spec_.icon);
  // Its size, maximised and zoom as the user left them, or the first size; before anything
  // shows or loads.
  state_ = std::make_unique<WindowState>(window_, web_view_.get(),
                                         window_state_file(backend_.context().config), spec_);

  if (spec_.min_size) {
    // On the web view rather than the window, so that it bounds the client area whoever
    // draws the title bar.
    gtk_widget_set_size_request(GTK_WIDGET(web_view_.get()),
                                core::whole_pixels(spec_.min_size->first),
                                core::whole_pixels(spec_.min_size->second));
  }
  features_ = std::make_unique<WindowFeatures>(*this);
  gtk_window_set_child(window_, features_->content());
  signals_.connect(window_, "destroy", G_CALLBACK(&TopLevelWindow::on_destroy), this);
  load_content(web_view_.get(), spec_.content);
}

TopLevelWindow::~TopLevelWindow() {
  features_.reset();
  state_.reset();
  web_view_.end_handlers();
  if (window_ != nullptr) {
    signals_.disconnect_all();
    gtk_window_destroy(window_);
  }
}

void TopLevelWindow::present() {
  gtk_window_present(window_);
}

void TopLevelWindow::on_destroy(GtkWidget* /*widget*/, gpointer self) noexcept {
  auto* window = static_cast<TopLevelWindow*>(self);
  window->signals_.disconnect_all();
  window->window_ = nullptr;
  // Deletes the window object: nothing may touch it after this call.
  window->backend_.forget_window(*window);
}

}  // namespace shell::platform::gtk
