// Downloads: judged by the document that started them with the view's origin guards
// (core::may_start_download: the top document when it is trusted there, a frame only on the
// service; a data: address, whose origin is opaque, only in a window that classifies no
// origins and so trusts every one as the service), written by the engine into a private staging
// folder of their own, and moved into the user's Downloads folder when finished under a name no
// file there has, taken atomically. The engine's side files (".wkdownload") live only in the
// staging folder, a cancelled or failed download leaves nothing, and every saved file is announced
// in its window. The downloads still running are known per web view, so that closing a window can
// ask about them first.
#pragma once

#include <webkit/webkit.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "platform/linux/signal_connections.hpp"

namespace shell::platform::gtk {

class DownloadNotices;
class OriginGuards;

// The downloads of one network session.
class Downloads {
 public:
  // `staging` is a folder only this application writes to, on the same file system as the
  // Downloads folder where possible (a move across file systems copies).
  Downloads(WebKitNetworkSession* session, std::filesystem::path staging);
  Downloads(const Downloads&) = delete;
  Downloads& operator=(const Downloads&) = delete;

  struct Session;  // shared with the downloads still running, which may outlive this object

 private:
  friend class ViewDownloads;

  Borrowed<WebKitNetworkSession> session_;
  std::shared_ptr<Session> shared_;
  SignalConnections signals_;  // on session_
};

// A view's part in its session's downloads, for as long as the view's window lives: what the
// view starts is judged by its guards and announced in its notices. A download from a view
// without one is cancelled at once.
class ViewDownloads {
 public:
  ViewDownloads(Downloads& downloads, WebKitWebView* view, const OriginGuards& guards,
                DownloadNotices& notices);
  ~ViewDownloads();
  ViewDownloads(const ViewDownloads&) = delete;
  ViewDownloads& operator=(const ViewDownloads&) = delete;

  // Whether a download that the view started is still running.
  [[nodiscard]] bool running() const noexcept;
  // Cancels the downloads the view started that are still running. `then` runs once the engine
  // has let go of each of them and their staging copies are gone (at once when there are none;
  // after a few seconds at most): ending the process before that could leave a copy behind.
  void cancel(std::function<void()> then) noexcept;

  [[nodiscard]] WebKitWebView* view() const noexcept { return view_; }
  [[nodiscard]] const OriginGuards& guards() const noexcept { return guards_; }
  [[nodiscard]] DownloadNotices& notices() const noexcept { return notices_; }

 private:
  std::shared_ptr<Downloads::Session> shared_;
  Borrowed<WebKitWebView> view_;
  const OriginGuards& guards_;
  DownloadNotices& notices_;
};

}  // namespace shell::platform::gtk
