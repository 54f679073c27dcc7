// Downloads: one from an address the window's trust check refuses is cancelled; the others are
// saved by the engine as it does by default (the user's Downloads folder, a name of its own
// that replaces no file, and the engine's download flyout). The downloads a view started are
// kept, so that closing its window can ask about those still running.
#pragma once

#include <memory>
#include <vector>

#include "com.hpp"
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

// Needs a runtime with download events; without them downloads keep the engine's default and
// none is known to be running.
[[nodiscard]] std::shared_ptr<RunningDownloads> install_download_handling(wv2::ICoreWebView2* view,
                                                                          TopLevelWindow& window);

}  // namespace shell::platform::win32
