// The in-window notice of a saved download: its name, "Abrir" (opens the file with its
// default application; only for the allowed types of core/openable_files.hpp) and "Mostrar en
// la carpeta" (opens the Downloads folder). It goes when the user closes it or uses one of its
// buttons, or by itself after ten seconds in which its window was active and the pointer was not
// over it. Shown in the window, not as a desktop notification, because it must reach the user with
// or without a notification service or session bus.
#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <filesystem>

#include "platform/linux/gobject_ptr.hpp"

namespace shell::platform::gtk {

// The notices of one view, shown in a column over it.
class DownloadNotices {
 public:
  explicit DownloadNotices(WebKitWebView* view);
  DownloadNotices(const DownloadNotices&) = delete;
  DownloadNotices& operator=(const DownloadNotices&) = delete;

  // The view with room for its notices over it: put this in the window instead of the view.
  [[nodiscard]] GtkWidget* widget() const noexcept { return overlay_; }

  // Announces `saved` over the view.
  void announce(const std::filesystem::path& saved);

 private:
  GtkWidget* overlay_;            // owned by whatever container it is put in
  GObjectPtr<GtkWidget> column_;  // kept while the window may still announce into it
};

}  // namespace shell::platform::gtk
