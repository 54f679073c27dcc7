#include "platform/linux/downloads.hpp"

#include <glib.h>
#include <glib/gstdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "core/download_name.hpp"
#include "core/trust.hpp"
#include "platform/linux/download_notice.hpp"
#include "platform/linux/gobject_ptr.hpp"
#include "platform/linux/no_replace_move.hpp"
#include "platform/linux/origin_guards.hpp"

namespace shell::platform::gtk {

namespace {

// The engine writes here, under a fixed short name: a long suggested name would not leave
// room for the engine's own suffixes.
constexpr const char* kStagedName = "download";

// The user's Downloads folder; "~/Downloads" when none is set or it is the home folder itself
// (what a desktop writes when the user switches Downloads off), made private if missing.
std::filesystem::path downloads_folder() {
  const std::filesystem::path home = g_get_home_dir();
  std::filesystem::path folder;
  if (const char* set = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)) folder = set;
  std::error_code ignored;
  if (folder.empty() || std::filesystem::equivalent(folder, home, ignored) ||
      (folder.lexically_normal() / "").compare(home.lexically_normal() / "") == 0) {
    folder = home / "Downloads";
  }
  if (!std::filesystem::exists(folder)) {
    std::filesystem::create_directories(folder.parent_path());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
      throw std::system_error(errno, std::generic_category(), "Downloads folder");
    }
  }
  return folder;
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
    const auto saved = move_without_replacing(job.folder / kStagedName, folder, job.name);
    job.discard();
    if (saved) announce_download(webkit_download_get_web_view(download), *saved);
  } catch (...) {
    job.discard();
  }
}

// The address of the document that started the download: the request's Referer (the engine
// sets it from the document that asked for the request, and keeps it over redirects; a page
// can drop it but not forge another origin's), else a blob:'s own address (only its origin's
// documents can make one), else none.
std::string initiator_of(WebKitURIRequest* request) {
  if (request == nullptr) return {};
  if (SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(request)) {
    if (const char* referer = soup_message_headers_get_one(headers, "Referer")) return referer;
  }
  const char* address = webkit_uri_request_get_uri(request);
  if (address != nullptr && std::string_view(address).starts_with("blob:")) return address;
  return {};
}

bool accepted(WebKitDownload* download) {
  WebKitWebView* view = webkit_download_get_web_view(download);
  if (view == nullptr) return false;
  const std::string initiator = initiator_of(webkit_download_get_request(download));
  return core::may_start_download(
      view_classifies(view, initiator),
      core::position_by_origin(initiator, committed_top_document(view)));
}

void on_download_started(WebKitNetworkSession* /*session*/, WebKitDownload* download,
                         gpointer staging) noexcept {
  bool accept = false;
  try {
    accept = accepted(download);
  } catch (...) {
    accept = false;
  }
  if (!accept) {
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
