// What a desktop user expects of a web app's window beyond showing the page: the keys and
// mouse buttons of the shell's table, a find bar, the shell's page when the page cannot load or
// keeps crashing, permission requests and notifications, and a close that asks before it loses
// the user's work.
#pragma once

#include <gtk/gtk.h>

#include <memory>

#include "core/shortcuts.hpp"
#include "platform/linux/close_request.hpp"
#include "platform/linux/crash_recovery.hpp"
#include "platform/linux/download_notice.hpp"
#include "platform/linux/downloads.hpp"
#include "platform/linux/find_bar.hpp"
#include "platform/linux/fullscreen_notice.hpp"
#include "platform/linux/host_strip.hpp"
#include "platform/linux/offline_page.hpp"
#include "platform/linux/permission_requests.hpp"

namespace shell::platform::gtk {

class TopLevelWindow;

class WindowFeatures {
 public:
  // After the window's web view exists.
  explicit WindowFeatures(TopLevelWindow& window);
  WindowFeatures(const WindowFeatures&) = delete;
  WindowFeatures& operator=(const WindowFeatures&) = delete;

  // The window's content: the find bar above the web view.
  [[nodiscard]] GtkWidget* content() const noexcept { return content_; }

  void run(core::Action action);

 private:
  void print();

  TopLevelWindow& window_;
  FindBar find_bar_;
  HostStrip host_strip_;
  GtkWidget* content_;
  DownloadNotices download_notices_;
  FullscreenNotice fullscreen_notice_;
  ViewDownloads downloads_;
  OfflinePage offline_page_;
  CrashRecovery crash_recovery_;
  PermissionRequests permissions_;
  CloseRequests close_requests_;
};

}  // namespace shell::platform::gtk
