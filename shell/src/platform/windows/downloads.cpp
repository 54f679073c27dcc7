#include "downloads.hpp"

#include "com.hpp"
#include "core/trusted_source.hpp"
#include "text.hpp"
#include "window.hpp"

namespace shell::platform::win32 {

void install_download_handling(wv2::ICoreWebView2* view, TopLevelWindow& window) {
  auto downloads = ComPtr<wv2::ICoreWebView2>::retain(view).query<wv2::ICoreWebView2_4>();
  if (!downloads) return;
  EventRegistrationToken token{};
  downloads->add_DownloadStarting(
      make_handler<wv2::ICoreWebView2DownloadStartingEventHandler>(
          [&window](wv2::ICoreWebView2*, wv2::ICoreWebView2DownloadStartingEventArgs* args) {
            if (args == nullptr) return S_OK;
            ComPtr<wv2::ICoreWebView2DownloadOperation> download;
            std::wstring address;
            if (SUCCEEDED(args->get_DownloadOperation(download.put())) && download) {
              address = read_string(download.get(), &wv2::ICoreWebView2DownloadOperation::get_Uri);
            }
            if (!core::is_trusted_source(window.trust(), to_utf8(address))) args->put_Cancel(TRUE);
            return S_OK;
          })
          .get(),
      &token);
}

}  // namespace shell::platform::win32
