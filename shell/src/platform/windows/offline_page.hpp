// The shell's own page (core/offline_page.hpp) in place of a top-level page that could not be
// loaded, or whose renderer keeps ending: the engine's built-in error page is off (web_view.cpp),
// and a failed main-frame load (NavigationCompleted with a WebErrorStatus that names trouble
// with reaching the server or its certificate) gets this page instead, shown with
// NavigateToString. Its "Reintentar" loads the failed address again, and so does the window by
// itself when the network comes back (network_return.hpp); either load is judged by the
// navigation policy like any other.
//
// The page's own navigation is the one top-level navigation the navigation policy lets through
// without asking the window's hook (which refuses about: and data: documents): the first one to
// about:blank or a data: address after the page was asked for. Its document has no address of
// the service's, so no bridge operation, no local origin.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/offline_page.hpp"
#include "event_registrations.hpp"
#include "network_return.hpp"
#include "webview2_api.hpp"

namespace shell::platform::win32 {

class TopLevelWindow;

// The problem a failed navigation's status names, or none for a status that is not about
// reaching the server: a cancelled navigation, or one the server answered (its own page shows).
[[nodiscard]] std::optional<core::LoadProblem> load_problem(
    wv2::COREWEBVIEW2_WEB_ERROR_STATUS status) noexcept;

class OfflinePage : public std::enable_shared_from_this<OfflinePage> {
 public:
  // Shows the page in `view` for every failed top-level load from now on, for as long as
  // `events` keeps the handlers.
  static std::shared_ptr<OfflinePage> install(wv2::ICoreWebView2* view, TopLevelWindow& window,
                                              EventRegistrations& events);
  OfflinePage(wv2::ICoreWebView2* view, TopLevelWindow& window);
  OfflinePage(const OfflinePage&) = delete;
  OfflinePage& operator=(const OfflinePage&) = delete;

  // Replaces the view's page with the page about `problem` at `address` (http or https only;
  // anything else is left as it is).
  void show(core::LoadProblem problem, const std::wstring& address);
  // From the navigation policy, for every top-level NavigationStarting: true for the page's
  // own navigation, which goes ahead unjudged.
  [[nodiscard]] bool starting(const std::wstring& target, std::uint64_t navigation);
  // Whether the navigation that completed as `navigation` was the page's own.
  [[nodiscard]] bool is_own(std::uint64_t navigation) const noexcept;
  // The failed address when `source`, the view's top document, is this page (which has no
  // address of its own: the policy lets no other about:blank or data: document be the top
  // one), so that the window can name whose page failed; nullopt for any other document.
  [[nodiscard]] std::optional<std::wstring> stands_for(std::wstring_view source) const;

 private:
  void completed(std::uint64_t navigation, bool success, wv2::COREWEBVIEW2_WEB_ERROR_STATUS status);
  void retry();

  ComPtr<wv2::ICoreWebView2> view_;
  HWND owner_;
  TopLevelWindow& window_;
  NetworkReturn network_;
  std::map<std::uint64_t, std::wstring> targets_;  // started and not completed, by id
  bool pending_ = false;                           // asked for, its navigation not seen yet
  std::optional<std::uint64_t> own_;               // the page's last navigation
  bool showing_ = false;
  core::LoadProblem problem_ = core::LoadProblem::Unreachable;
  std::wstring address_;  // the address that failed
};

}  // namespace shell::platform::win32
