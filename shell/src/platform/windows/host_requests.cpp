#include "host_requests.hpp"

#include "com.hpp"
#include "core/trusted_source.hpp"
#include "text.hpp"
#include "window.hpp"

namespace shell::platform::win32 {

void install_host_request_handling(wv2::ICoreWebView2* view, TopLevelWindow& window) {
  EventRegistrationToken token{};
  view->add_PermissionRequested(
      make_handler<wv2::ICoreWebView2PermissionRequestedEventHandler>(
          [&window](wv2::ICoreWebView2*, wv2::ICoreWebView2PermissionRequestedEventArgs* args) {
            if (args == nullptr) return S_OK;
            const std::wstring address =
                read_string(args, &wv2::ICoreWebView2PermissionRequestedEventArgs::get_Uri);
            if (!core::is_trusted_source(window.trust(), to_utf8(address))) {
              args->put_State(wv2::COREWEBVIEW2_PERMISSION_STATE_DENY);
            }
            return S_OK;
          })
          .get(),
      &token);

  // Runtimes without the challenge event show their own sign-in prompt to every site.
  auto challenges = ComPtr<wv2::ICoreWebView2>::retain(view).query<wv2::ICoreWebView2_10>();
  if (!challenges) return;
  challenges->add_BasicAuthenticationRequested(
      make_handler<wv2::ICoreWebView2BasicAuthenticationRequestedEventHandler>(
          [&window](wv2::ICoreWebView2*,
                    wv2::ICoreWebView2BasicAuthenticationRequestedEventArgs* args) {
            if (args == nullptr) return S_OK;
            const std::wstring address = read_string(
                args, &wv2::ICoreWebView2BasicAuthenticationRequestedEventArgs::get_Uri);
            if (!core::is_trusted_source(window.trust(), to_utf8(address))) args->put_Cancel(TRUE);
            return S_OK;
          })
          .get(),
      &token);
}

}  // namespace shell::platform::win32
