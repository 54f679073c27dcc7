#include "downloads.hpp"

#include <algorithm>
#include <memory>
#include <string>

#include "com.hpp"
#include "core/trust.hpp"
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

DownloadHandling install_download_handling(wv2::ICoreWebView2* view, TopLevelWindow& window,
                                           EventRegistrations& events) {
  auto running = std::make_shared<RunningDownloads>();
  // Where the top document's current navigation is going, after its redirects; empty when
  // none is under way or the navigation policy cancelled it.
  auto navigating_to = std::make_shared<std::wstring>();
  NavigationObserver navigations = [navigating_to](const NavigationVerdict& verdict) {
    *navigating_to = verdict.allowed ? verdict.target : std::wstring();
  };
  auto downloads = ComPtr<wv2::ICoreWebView2>::retain(view).query<wv2::ICoreWebView2_4>();
  if (!downloads) return {std::move(running), std::move(navigations)};
  events.add(
      downloads.get(), &wv2::ICoreWebView2_4::add_DownloadStarting,
      &wv2::ICoreWebView2_4::remove_DownloadStarting,
      make_handler<wv2::ICoreWebView2DownloadStartingEventHandler>(
          [&window, running, navigating_to](wv2::ICoreWebView2* sender,
                                            wv2::ICoreWebView2DownloadStartingEventArgs* args) {
            if (args == nullptr) return S_OK;
            args->put_Cancel(TRUE);  // unless decided otherwise, also when deciding fails
            ComPtr<wv2::ICoreWebView2DownloadOperation> download;
            std::wstring address;
            if (SUCCEEDED(args->get_DownloadOperation(download.put())) && download) {
              address = read_string(download.get(), &wv2::ICoreWebView2DownloadOperation::get_Uri);
            }
            // The one download the engine ties to a document: the top document's own
            // navigation turned into a file. Any other (a frame's navigation, a link with a
            // download attribute, a blob:) names no starter: refused.
            const bool by_top_document = !address.empty() && address == *navigating_to;
            if (by_top_document &&
                core::may_start_download(
                    core::classify_source(
                        window.classify_origin(),
                        to_utf8(read_string(sender, &wv2::ICoreWebView2::get_Source))),
                    core::Position::Top)) {
              args->put_Cancel(FALSE);
              if (download) running->add(std::move(download));
            }
            return S_OK;
          }));
  return {std::move(running), std::move(navigations)};
}

}  // namespace shell::platform::win32
