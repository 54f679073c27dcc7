/*
 * Registers one handler that decides, for each HTTP authentication challenge the view raises,
 * whether the engine may show its prompt. The handler cancels the challenge first, works out from
 * the asking address who asks and whether a proxy does, and lifts the cancellation only when
 * core::answer_challenge says Prompt. It holds the window by reference, so the window must outlive
 * the registration kept in events.
 */
#include "credentials.hpp"

#include <string>

#include "com.hpp"
#include "core/trust.hpp"
#include "text.hpp"
#include "url/url.hpp"
#include "window.hpp"

namespace shell::platform::win32 {

void install_credential_guard(wv2::ICoreWebView2* view, TopLevelWindow& window,
                              EventRegistrations& events) {
  // Runtimes without the challenge event show their own sign-in prompt to every site.
  auto challenges = ComPtr<wv2::ICoreWebView2>::retain(view).query<wv2::ICoreWebView2_10>();
  if (!challenges) return;
  events.add(challenges.get(), &wv2::ICoreWebView2_10::add_BasicAuthenticationRequested,
             &wv2::ICoreWebView2_10::remove_BasicAuthenticationRequested,
             make_handler<wv2::ICoreWebView2BasicAuthenticationRequestedEventHandler>(
                 [&window](wv2::ICoreWebView2*,
                           wv2::ICoreWebView2BasicAuthenticationRequestedEventArgs* args) {
                   if (args == nullptr) return S_OK;
                   args->put_Cancel(TRUE);  // unless decided otherwise, also when deciding fails
                   const std::string address = to_utf8(read_string(
                       args, &wv2::ICoreWebView2BasicAuthenticationRequestedEventArgs::get_Uri));
                   const auto parsed = url::parse(address);
                   // An address that does not parse counts as no proxy's; the answer then rests on
                   // the asker's trust and position.
                   const bool for_proxy = parsed && parsed->scheme() == "http";
                   const core::Asker asker = window.judge_asker(address);
                   if (core::answer_challenge(asker.trust, asker.position, for_proxy) ==
                       core::ChallengeAnswer::Prompt) {
                     args->put_Cancel(FALSE);  // the engine's own prompt
                   }
                   return S_OK;
                 }));
}

}  // namespace shell::platform::win32
