#include "host_requests.hpp"

#include <string>

#include "com.hpp"
#include "core/trust.hpp"
#include "text.hpp"
#include "url/url.hpp"
#include "window.hpp"

namespace shell::platform::win32 {

namespace {

struct Asker {
  OriginTrust trust;
  core::Position position;
};

// The origin of `address` and its position against the view's top document.
Asker judge(wv2::ICoreWebView2* view, const TopLevelWindow& window, const std::string& address) {
  const std::string top = to_utf8(read_string(view, &wv2::ICoreWebView2::get_Source));
  return {core::classify_source(window.classify_origin(), address),
          core::position_by_origin(address, top)};
}

core::PermissionKind permission_kind(wv2::COREWEBVIEW2_PERMISSION_KIND kind) noexcept {
  return kind == wv2::COREWEBVIEW2_PERMISSION_KIND_NOTIFICATIONS
             ? core::PermissionKind::notifications
             : core::PermissionKind::other;
}

}  // namespace

void install_host_request_handling(wv2::ICoreWebView2* view, TopLevelWindow& window,
                                   EventRegistrations& events) {
  events.add(
      view, &wv2::ICoreWebView2::add_PermissionRequested,
      &wv2::ICoreWebView2::remove_PermissionRequested,
      make_handler<wv2::ICoreWebView2PermissionRequestedEventHandler>(
          [&window](wv2::ICoreWebView2* sender,
                    wv2::ICoreWebView2PermissionRequestedEventArgs* args) {
            if (args == nullptr) return S_OK;
            // Denied unless decided otherwise, also when deciding fails.
            args->put_State(wv2::COREWEBVIEW2_PERMISSION_STATE_DENY);
            // Every request is the core's to decide: an answer saved in the profile would
            // become the engine's default, which may raise no event for that page again.
            if (auto saved = ComPtr<wv2::ICoreWebView2PermissionRequestedEventArgs>::retain(args)
                                 .query<wv2::ICoreWebView2PermissionRequestedEventArgs3>()) {
              saved->put_SavesInProfile(FALSE);
            }
            const std::string address = to_utf8(
                read_string(args, &wv2::ICoreWebView2PermissionRequestedEventArgs::get_Uri));
            wv2::COREWEBVIEW2_PERMISSION_KIND kind =
                wv2::COREWEBVIEW2_PERMISSION_KIND_UNKNOWN_PERMISSION;
            if (FAILED(args->get_PermissionKind(&kind))) {
              kind = wv2::COREWEBVIEW2_PERMISSION_KIND_UNKNOWN_PERMISSION;
            }
            const Asker asker = judge(sender, window, address);
            if (core::may_ask_permission(asker.trust, asker.position, permission_kind(kind))) {
              args->put_State(wv2::COREWEBVIEW2_PERMISSION_STATE_DEFAULT);  // the engine asks
            }
            return S_OK;
          }));

  // Runtimes without the challenge event show their own sign-in prompt to every site.
  auto challenges = ComPtr<wv2::ICoreWebView2>::retain(view).query<wv2::ICoreWebView2_10>();
  if (!challenges) return;
  events.add(challenges.get(), &wv2::ICoreWebView2_10::add_BasicAuthenticationRequested,
             &wv2::ICoreWebView2_10::remove_BasicAuthenticationRequested,
             make_handler<wv2::ICoreWebView2BasicAuthenticationRequestedEventHandler>(
                 [&window](wv2::ICoreWebView2* sender,
                           wv2::ICoreWebView2BasicAuthenticationRequestedEventArgs* args) {
                   if (args == nullptr) return S_OK;
                   args->put_Cancel(TRUE);  // unless decided otherwise, also when deciding fails
                   const std::string address = to_utf8(read_string(
                       args, &wv2::ICoreWebView2BasicAuthenticationRequestedEventArgs::get_Uri));
                   const auto parsed = url::parse(address);
                   const bool for_proxy = parsed && parsed->scheme() == "http";
                   const Asker asker = judge(sender, window, address);
                   if (core::answer_challenge(asker.trust, asker.position, for_proxy) ==
                       core::ChallengeAnswer::prompt) {
                     args->put_Cancel(FALSE);  // the engine's own prompt
                   }
                   return S_OK;
                 }));
}

}  // namespace shell::platform::win32
