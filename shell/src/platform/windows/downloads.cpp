#include "downloads.hpp"

#include <algorithm>

#include "core/trusted_source.hpp"
#include "text.hpp"
#include "window.hpp"

namespace shell::platform::win32 {
namespace {

bool in_progress(wv2::ICoreWebView2DownloadOperation* download) noexcept {
  wv2::COREWEBVIEW2_DOWNLOAD_STATE state{};
  return download != nullptr && SUCCEEDED(download->get_State(&state)) &&
         state == wv2::COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS;
}

}  // namespace

void RunningDownloads::add(ComPtr<wv2::ICoreWebView2DownloadOperation> download) {
  std::erase_if(downloads_, [](const auto& known) { return !in_progress(known.get()); });
  downloads_.push_back(std::move(download));
}

bool RunningDownloads::any() noexcept {
  std::erase_if(downloads_, [](const auto& known) { return !in_progress(known.get()); });
  return !downloads_.empty();
}

void RunningDownloads::cancel_all() noexcept {
  for (const auto& download : downloads_) {
    if (in_progress(download.get())) download->Cancel();
  }
  downloads_.clear();
}

std::shared_ptr<RunningDownloads> install_download_handling(wv2::ICoreWebView2* view,
                                                            TopLevelWindow& window) {
  auto running = std::make_shared<RunningDownloads>();
  auto downloads = ComPtr<wv2::ICoreWebView2>::retain(view).query<wv2::ICoreWebView2_4>();
  if (!downloads) return running;
  EventRegistrationToken token{};
  downloads->add_DownloadStarting(
      make_handler<wv2::ICoreWebView2DownloadStartingEventHandler>(
          [&window, running](wv2::ICoreWebView2*,
                             wv2::ICoreWebView2DownloadStartingEventArgs* args) {
            if (args == nullptr) return S_OK;
            ComPtr<wv2::ICoreWebView2DownloadOperation> download;
            std::wstring address;
            if (SUCCEEDED(args->get_DownloadOperation(download.put())) && download) {
              address = read_string(download.get(), &wv2::ICoreWebView2DownloadOperation::get_Uri);
            }
            if (!core::is_trusted_source(window.trust(), to_utf8(address))) {
              args->put_Cancel(TRUE);
            } else if (download) {
              running->add(std::move(download));
            }
            return S_OK;
          })
          .get(),
      &token);
  return running;
}

}  // namespace shell::platform::win32
