#include "platform/linux/window_state.hpp"

#include <glib/gstdio.h>

#include <filesystem>
#include <optional>
#include <utility>

#include "core/window_size.hpp"
#include "core/window_state.hpp"

namespace shell::platform::gtk {

namespace {

// The file's text; empty when it is missing or cannot be read.
std::string read_file(const std::string& file) {
  gchar* contents = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(file.c_str(), &contents, &length, nullptr)) return {};
  std::string text(contents, length);
  g_free(contents);
  return text;
}

}  // namespace

std::string window_state_file(const Config& config) {
  const std::string folder = user_state_folder(config);
  if (folder.empty()) return {};
  return (std::filesystem::path(folder) / "window-state.json").string();
}

WindowState::WindowState(GtkWindow* window, WebKitWebView* view, std::string file,
                         const WindowSpec& spec)
    : window_(window), view_(view), file_(std::move(file)), label_(spec.label) {
  std::optional<core::SavedWindowState> saved;
  if (!file_.empty()) saved = core::parse_window_state(read_file(file_), label_);
  // GTK gives no window a position of its choosing, on Wayland or on X11.
  const auto restored =
      core::restore_window(saved, {spec.width, spec.height, spec.min_size}, core::ScreenOffer{});
  // With a title bar drawn by the window manager this is exactly the client area.
  gtk_window_set_default_size(window_, core::whole_pixels(restored.width),
                              core::whole_pixels(restored.height));
  if (restored.maximized) gtk_window_maximize(window_);
  webkit_web_view_set_zoom_level(view_, restored.zoom);
  if (file_.empty()) return;
  // Before any other handler, which may keep the window open to ask the user: the state is
  // saved on every close the user asks for.
  signals_.connect(window_, "close-request", G_CALLBACK(&WindowState::on_close_request), this);
  signals_.connect(view_, "notify::zoom-level", G_CALLBACK(&WindowState::on_zoom_changed), this);
}

void WindowState::save() const {
  core::SavedWindowState state;
  int width = 0, height = 0;
  // The size the window has when it is neither maximised nor full screen.
  gtk_window_get_default_size(window_, &width, &height);
  state.width = width;
  state.height = height;
  state.maximized = gtk_window_is_maximized(window_) != FALSE;
  state.full_screen = gtk_window_is_fullscreen(window_) != FALSE;
  state.zoom = webkit_web_view_get_zoom_level(view_);

  const auto folder = std::filesystem::path(file_).parent_path();
  g_mkdir_with_parents(folder.c_str(), 0700);
  const std::string text = core::format_window_state(read_file(file_), label_, state);
  // Written beside the file and renamed over it: a crash never leaves half a file. Best effort:
  // a folder that cannot be written keeps the state of this run only.
  g_file_set_contents(file_.c_str(), text.data(), static_cast<gssize>(text.size()), nullptr);
}

gboolean WindowState::on_close_request(GtkWindow* /*window*/, gpointer self) noexcept {
  try {
    static_cast<WindowState*>(self)->save();
  } catch (...) {
    // The window closes all the same.
  }
  return FALSE;
}

void WindowState::on_zoom_changed(GObject* /*view*/, GParamSpec* /*spec*/, gpointer self) noexcept {
  try {
    static_cast<WindowState*>(self)->save();
  } catch (...) {
    // The zoom stays for this run.
  }
}

}  // namespace shell::platform::gtk
