#include "platform/linux/downloads.hpp"

#include <glib.h>

#include <filesystem>
#include <system_error>

#include "core/download_name.hpp"
#include "platform/linux/gobject_ptr.hpp"

namespace shell::platform::gtk {

namespace {

std::filesystem::path downloads_folder() {
  if (const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)) return folder;
  return std::filesystem::path(g_get_home_dir()) / "Downloads";
}

gboolean on_decide_destination(WebKitDownload* download, const char* suggested,
                               gpointer /*unused*/) noexcept {
  try {
    const auto folder = downloads_folder();
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    // A name that cannot be checked counts as taken: never risk replacing a file.
    auto taken = [](const std::filesystem::path& candidate) {
      std::error_code error;
      const auto status = std::filesystem::symlink_status(candidate, error);
      if (error && error != std::errc::no_such_file_or_directory) return true;
      return std::filesystem::exists(status);
    };
    const auto destination =
        core::unique_download_path(folder, suggested != nullptr ? suggested : "", taken);
    webkit_download_set_allow_overwrite(download, FALSE);
    webkit_download_set_destination(download, destination.c_str());
  } catch (...) {
    webkit_download_cancel(download);
  }
  return TRUE;
}

void on_download_started(WebKitNetworkSession* /*session*/, WebKitDownload* download,
                         gpointer /*unused*/) noexcept {
  g_signal_connect(download, "decide-destination", G_CALLBACK(&on_decide_destination), nullptr);
}

}  // namespace

void install_download_handling(WebKitNetworkSession* session) {
  g_signal_connect(session, "download-started", G_CALLBACK(&on_download_started), nullptr);
}

}  // namespace shell::platform::gtk
