#include "external_schemes.hpp"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "com.hpp"
#include "core/app_protocol.hpp"
#include "core/trust.hpp"
#include "shell/opener.hpp"
#include "text.hpp"
#include "url/url.hpp"
#include "window.hpp"

namespace shell::platform::win32 {

void install_external_scheme_handling(wv2::ICoreWebView2* view, TopLevelWindow& window,
                                      EventRegistrations& events) {
  auto launching = ComPtr<wv2::ICoreWebView2>::retain(view).query<wv2::ICoreWebView2_18>();
  if (!launching) return;
  // The window activation after which a launch was let through: the user's gesture is spent
  // until they come back to the window (the application launched takes the foreground). The
  // engine's IsUserInitiated holds for every launch one click's script asks for.
  auto spent_at = std::make_shared<std::optional<unsigned long long>>();
  events.add(launching.get(), &wv2::ICoreWebView2_18::add_LaunchingExternalUriScheme,
             &wv2::ICoreWebView2_18::remove_LaunchingExternalUriScheme,
             make_handler<wv2::ICoreWebView2LaunchingExternalUriSchemeEventHandler>(
                 [&window, spent_at](wv2::ICoreWebView2*,
                                     wv2::ICoreWebView2LaunchingExternalUriSchemeEventArgs* args) {
                   if (args == nullptr) return S_OK;
                   args->put_Cancel(TRUE);  // unless decided otherwise, also when deciding fails
                   using Args = wv2::ICoreWebView2LaunchingExternalUriSchemeEventArgs;
                   // An empty origin (not asked for by a document) or an opaque one (a sandboxed or
                   // data: frame, which the engine may report as its creator's origin) is an
                   // untrusted frame.
                   const auto [trust, position] =
                       window.judge_asker(to_utf8(read_string(args, &Args::get_InitiatingOrigin)));
                   BOOL user_initiated = FALSE;
                   if (FAILED(args->get_IsUserInitiated(&user_initiated))) user_initiated = FALSE;
                   auto target = url::parse(to_utf8(read_string(args, &Args::get_Uri)));
                   const auto answer = core::answer_app_protocol({
                       .initiator = trust,
                       .position = position,
                       .user_initiated = user_initiated != FALSE,
                       .gesture_spent = *spent_at == window.activations(),
                       .opener_scheme = target && opener::hands_over(*target),
                   });
                   if (answer == core::AppProtocolAnswer::Refuse) return S_OK;
                   *spent_at = window.activations();
                   if (answer == core::AppProtocolAnswer::EnginePrompt) {
                     args->put_Cancel(FALSE);
                   } else {
                     // Handed over once this handler has returned (the opener defers by itself); a
                     // failure there concerns this one address and is dropped.
                     (void)opener::open_url(*target);
                   }
                   return S_OK;
                 }));
}

}  // namespace shell::platform::win32
