#include "platform/linux/downloads.hpp"

#include <glib.h>
#include <glib/gstdio.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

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

struct Job;

}  // namespace

struct Downloads::Session : std::enable_shared_from_this<Downloads::Session> {
  std::filesystem::path root;         // where staging folders are made
  std::vector<Job*> jobs;             // started and not finished yet
  std::vector<ViewDownloads*> views;  // the views whose windows are open

  [[nodiscard]] ViewDownloads* view_of(WebKitDownload* download) const noexcept {
    WebKitWebView* view = webkit_download_get_web_view(download);
    if (view == nullptr) return nullptr;
    const auto found = std::ranges::find(views, view, &ViewDownloads::view);
    return found != views.end() ? *found : nullptr;
  }
};

namespace {

using Session = Downloads::Session;

// Downloads that were cancelled and that the engine has not let go of yet. The engine reports a
// cancellation from its network process once it has closed and removed its own files there;
// removing the staging folder before that races with it.
struct Settling {
  std::vector<std::filesystem::path> folders;  // their staging folders
  std::size_t left = 0;                        // how many the engine has not reported yet
  std::function<void()> then;                  // runs once, when all are reported or time is up
  bool done = false;

  void finish() noexcept {
    if (std::exchange(done, true)) return;
    for (const auto& folder : folders) {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    }
    if (auto next = std::exchange(then, nullptr)) next();
  }

  void one_reported() noexcept {
    if (left > 0 && --left == 0) finish();
  }
};

// How long a cancelled download may take to be reported before its staging copy goes anyway.
constexpr guint kSettlingPatienceMs = 5000;

// One download's state, owned by its WebKitDownload.
struct Job {
  WebKitDownload* download = nullptr;  // its owner
  std::shared_ptr<Session> session;    // where it is listed until it finishes
  std::filesystem::path root;          // where staging folders are made
  std::filesystem::path folder;        // its own staging folder, once made
  std::string name;                    // the safe name it is saved under
  bool failed = false;
  std::shared_ptr<Settling> settling;  // set once it has been cancelled

  void discard() noexcept {
    if (!folder.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
      folder.clear();
    }
    if (auto cancelled = std::move(settling)) cancelled->one_reported();
  }

  void stop_running() noexcept {
    if (session) std::erase(session->jobs, this);
    session.reset();
  }
};

void delete_job(gpointer job, GClosure* /*closure*/) noexcept {
  auto* owned = static_cast<Job*>(job);
  owned->stop_running();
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
        core::safe_download_name(suggested != nullptr ? suggested : "", core::FileNameRules::Posix);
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
  const std::shared_ptr<Session> session = job.session;
  job.stop_running();
  if (job.failed || job.folder.empty()) {
    job.discard();
    return;
  }
  try {
    const auto folder = downloads_folder();
    const auto saved = move_without_replacing(job.folder / kStagedName, folder, job.name);
    job.discard();
    // Announced in its window, if that is still open.
    ViewDownloads* view = session ? session->view_of(download) : nullptr;
    if (saved && view != nullptr) view->notices().announce(*saved);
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

bool accepted(const Session& session, WebKitDownload* download) {
  const ViewDownloads* view = session.view_of(download);
  if (view == nullptr) return false;  // no window of ours
  const OriginGuards& guards = view->guards();
  const std::string initiator = initiator_of(webkit_download_get_request(download));
  const core::Asker judged = guards.judge(initiator, guards.committed_top_document());
  return core::may_start_download(judged.trust, judged.position);
}

void on_download_started(WebKitNetworkSession* /*session*/, WebKitDownload* download,
                         gpointer data) noexcept {
  auto& session = *static_cast<Session*>(data);
  bool accept = false;
  try {
    accept = accepted(session, download);
  } catch (...) {
    accept = false;
  }
  if (!accept) {
    webkit_download_cancel(download);
    return;
  }
  Job* job = nullptr;
  try {
    auto made = std::make_unique<Job>();
    made->download = download;
    made->root = session.root;
    session.jobs.push_back(made.get());
    made->session = session.shared_from_this();
    job = made.release();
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

}  // namespace

Downloads::Downloads(WebKitNetworkSession* session, std::filesystem::path staging)
    : session_(session), shared_(std::make_shared<Session>()) {
  shared_->root = std::move(staging);
  signals_.connect(session_, "download-started", G_CALLBACK(&on_download_started), shared_.get());
}

ViewDownloads::ViewDownloads(Downloads& downloads, WebKitWebView* view, const OriginGuards& guards,
                             DownloadNotices& notices)
    : shared_(downloads.shared_), view_(view), guards_(guards), notices_(notices) {
  shared_->views.push_back(this);
}

ViewDownloads::~ViewDownloads() {
  std::erase(shared_->views, this);
}

bool ViewDownloads::running() const noexcept {
  return std::ranges::any_of(shared_->jobs, [this](const Job* job) {
    return webkit_download_get_web_view(job->download) == view_;
  });
}

void ViewDownloads::cancel(std::function<void()> then) noexcept {
  std::shared_ptr<Settling> settling;
  try {
    settling = std::make_shared<Settling>();
    settling->then = std::move(then);
    // Each download keeps its job alive, even when cancelling lets the engine drop it.
    std::vector<std::pair<GObjectPtr<WebKitDownload>, Job*>> ours;
    for (Job* job : shared_->jobs) {
      if (webkit_download_get_web_view(job->download) == view_) {
        ours.emplace_back(retain(job->download), job);
        settling->folders.push_back(job->folder);
      }
    }
    settling->left = ours.size();
    if (ours.empty()) {
      settling->finish();
      return;
    }
    for (auto& [download, job] : ours) {
      job->failed = true;
      job->settling = settling;
      job->stop_running();
    }
    // The engine may never report (its network process gone): the staging copies go anyway.
    g_timeout_add_full(
        G_PRIORITY_DEFAULT, kSettlingPatienceMs,
        [](gpointer data) noexcept -> gboolean {
          static_cast<std::shared_ptr<Settling>*>(data)->get()->finish();
          return G_SOURCE_REMOVE;
        },
        std::make_unique<std::shared_ptr<Settling>>(settling).release(),
        [](gpointer data) noexcept { delete static_cast<std::shared_ptr<Settling>*>(data); });
    for (auto& [download, job] : ours) webkit_download_cancel(download.get());
  } catch (...) {
    // Out of memory: the downloads end with the process.
    if (settling) settling->finish();
  }
}

}  // namespace shell::platform::gtk
