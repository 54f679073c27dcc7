#include "platform/linux/downloads.hpp"

#include <glib.h>
#include <glib/gstdio.h>

#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include "core/download_name.hpp"
#include "platform/linux/download_notice.hpp"
#include "platform/linux/gobject_ptr.hpp"
#include "platform/linux/no_replace_move.hpp"
#include "platform/linux/origin_guards.hpp"

namespace shell::platform::gtk {

namespace {

// The engine writes here, under a fixed short name: a long suggested name would not leave
// room for the engine's own suffixes.
constexpr const char* kStagedName = "download";

std::filesystem::path downloads_folder() {
  if (const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)) return folder;
  return std::filesystem::path(g_get_home_dir()) / "Downloads";
}

struct Staging {
  std::filesystem::path root;
};

// One download's state, owned by its WebKitDownload.
struct Job {
  std::filesystem::path root;    // where staging folders are made
  std::filesystem::path folder;  // its own staging folder, once made
  std::string name;              // the safe name it is saved under
  bool failed = false;

  void discard() noexcept {
    if (folder.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    folder.clear();
  }
};

void delete_job(gpointer job, GClosure* /*closure*/) noexcept {
  auto* owned = static_cast<Job*>(job);
  owned->discard();
  delete owned;
}

std::filesystem::path make_private_folder(const std::filesystem::path& root) {
  std::filesystem::create_directories(root);
  ::chmod(root.c_str(), 0700);
  std::string pattern = (root / "XXXXXX").string();
  if (g_mkdtemp_full(pattern.data(), 0700) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "staging folder");
  }
  return pattern;
}

gboolean on_decide_destination(WebKitDownload* download, const char* suggested,
                               gpointer data) noexcept {
  auto& job = *static_cast<Job*>(data);
  try {
    job.folder = make_private_folder(job.root);
    job.name =
        core::safe_download_name(suggested != nullptr ? suggested : "", core::FileNameRules::posix);
    webkit_download_set_allow_overwrite(download, FALSE);
    webkit_download_set_destination(download, (job.folder / kStagedName).c_str());
  } catch (...) {
    job.failed = true;
    webkit_download_cancel(download);
  }
  return TRUE;
}

void on_failed(WebKitDownload* /*download*/, GError* /*error*/, gpointer data) noexcept {
  auto& job = *static_cast<Job*>(data);
  job.failed = true;
  job.discard();
}

void on_finished(WebKitDownload* download, gpointer data) noexcept {
  auto& job = *static_cast<Job*>(data);
  if (job.failed || job.folder.empty()) {
    job.discard();
    return;
  }
  try {
    const auto folder = downloads_folder();
    std::filesystem::create_directories(folder);
    const auto saved = move_without_replacing(job.folder / kStagedName, folder, job.name);
    job.discard();
    if (saved) announce_download(webkit_download_get_web_view(download), *saved);
  } catch (...) {
    job.discard();
  }
}

void on_download_started(WebKitNetworkSession* /*session*/, WebKitDownload* download,
                         gpointer staging) noexcept {
  WebKitWebView* view = webkit_download_get_web_view(download);
  WebKitURIRequest* request = webkit_download_get_request(download);
  const char* source = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
  // The request's address, or a blob:'s origin, must be one the view trusts; data: never is.
  if (view == nullptr || source == nullptr || !view_trusts(view, source)) {
    webkit_download_cancel(download);
    return;
  }
  Job* job = nullptr;
  try {
    job = std::make_unique<Job>(Job{static_cast<const Staging*>(staging)->root, {}, {}}).release();
  } catch (...) {
    webkit_download_cancel(download);
    return;
  }
  // The download owns the job: it goes with the first handler, when the download is finalized.
  g_signal_connect_data(download, "decide-destination", G_CALLBACK(&on_decide_destination), job,
                        &delete_job, GConnectFlags{});
  g_signal_connect(download, "failed", G_CALLBACK(&on_failed), job);
  g_signal_connect(download, "finished", G_CALLBACK(&on_finished), job);
}

void delete_staging(gpointer staging, GClosure* /*closure*/) noexcept {
  delete static_cast<Staging*>(staging);
}

}  // namespace

void install_download_handling(WebKitNetworkSession* session, std::filesystem::path staging) {
  auto owned = std::make_unique<Staging>(Staging{std::move(staging)});
  g_signal_connect_data(session, "download-started", G_CALLBACK(&on_download_started),
                        owned.release(), &delete_staging, GConnectFlags{});
}

}  // namespace shell::platform::gtk
