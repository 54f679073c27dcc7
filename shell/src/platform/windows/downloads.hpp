// Downloads, judged by who started them (core::may_start_download); the accepted ones are
// saved by the engine as it does by default (the user's Downloads folder, a name of its own
// that replaces no file, and the engine's download flyout). The downloads a view started are
// kept, so that closing its window can ask about those still running.
//
// The engine does not name a download's starter (DownloadStarting carries the download's own
// address, type and size only), and no other event ties a download to a frame. A download whose
// address is where the top document's own navigation was going (NavigationStarting is raised
// for the top document only; the navigation policy let it start and says so, and its response
// turned it into a download) was started by the top document: judged as the top document. Any other
// (a frame's navigation, a link with a download attribute, a blob:) cannot be told from a stranger
// frame's: refused, whatever its own address.
#pragma once

#include <memory>
#include <vector>

#include "com.hpp"
#include "event_registrations.hpp"
#include "navigation_verdict.hpp"
#include "webview2_api.hpp"

namespace shell::platform::win32 {

class TopLevelWindow;

class RunningDownloads {
 public:
  void add(ComPtr<wv2::ICoreWebView2DownloadOperation> download);
  // Whether one of them is still in progress; forgets those that are not.
  [[nodiscard]] bool any() noexcept;
  // Cancels those still in progress.
  void cancel_all() noexcept;

 private:
  std::vector<ComPtr<wv2::ICoreWebView2DownloadOperation>> downloads_;
};

struct DownloadHandling {
  std::shared_ptr<RunningDownloads> running;
  NavigationObserver navigations;  // hears the navigation policy's verdicts
};

// Needs a runtime with download events; without them downloads keep the engine's default and
// none is known to be running.
[[nodiscard]] DownloadHandling install_download_handling(wv2::ICoreWebView2* view,
                                                         TopLevelWindow& window,
                                                         EventRegistrations& events);

}  // namespace shell::platform::win32
