#include "permission_requests.hpp"

#include <string>

#include "com.hpp"
#include "core/trust.hpp"
#include "text.hpp"
#include "window.hpp"

namespace shell::platform::win32 {

namespace {

core::PermissionKind permission_kind(wv2::COREWEBVIEW2_PERMISSION_KIND kind) noexcept {
  return kind == wv2::COREWEBVIEW2_PERMISSION_KIND_NOTIFICATIONS
             ? core::PermissionKind::Notifications
             : core::PermissionKind::Other;
}

}  // namespace

void install_permission_request_handling(wv2::ICoreWebView2* view, TopLevelWindow& window,
                                         EventRegistrations& events) {
  events.add(
      view, &wv2::ICoreWebView2::add_PermissionRequested,
      &wv2::ICoreWebView2::remove_PermissionRequested,
      make_handler<wv2::ICoreWebView2PermissionRequestedEventHandler>(
          [&window](wv2::ICoreWebView2*, wv2::ICoreWebView2PermissionRequestedEventArgs* args) {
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
            const core::Asker asker = window.judge_asker(address);
            if (core::may_ask_permission(asker.trust, asker.position, permission_kind(kind))) {
              args->put_State(wv2::COREWEBVIEW2_PERMISSION_STATE_DEFAULT);  // the engine asks
            }
            return S_OK;
          }));
}

}  // namespace shell::platform::win32
