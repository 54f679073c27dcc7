/*
 * Swaps a failed top-level load for a page built in memory, and loads the failed address again
 * when the network returns. Navigations are matched by id: starting() records where each one is
 * headed, and completed() takes that record back to decide between showing the page, keeping it or
 * dropping it. show() leaves pending_ set until the page's own navigation is recognised, and from
 * then own_ holds its id. The network watch runs from a successful showing of the page until some
 * other page takes its place.
 */
#include "offline_page.hpp"

#include <string_view>

#include "com.hpp"
#include "text.hpp"
#include "window.hpp"

namespace shell::platform::win32 {
namespace {

bool is_web_address(std::wstring_view address) {
  return address.starts_with(L"https://") || address.starts_with(L"http://");
}

// The page's own navigation, as the engine names a NavigateToString document.
bool is_string_document(std::wstring_view target) {
  return target == L"about:blank" || target.starts_with(L"data:");
}

// More than this many navigations started and never completed are not kept track of.
constexpr std::size_t kTrackedNavigations = 16;

}  // namespace

// Statuses without a case, including a cancelled or unknown one, yield nullopt, which completed()
// reads as "do not show the page".
std::optional<core::LoadProblem> load_problem(wv2::COREWEBVIEW2_WEB_ERROR_STATUS status) noexcept {
  switch (status) {
    case wv2::COREWEBVIEW2_WEB_ERROR_STATUS_DISCONNECTED:
      return core::LoadProblem::NoNetwork;
    case wv2::COREWEBVIEW2_WEB_ERROR_STATUS_HOST_NAME_NOT_RESOLVED:
      return core::LoadProblem::HostNotFound;
    case wv2::COREWEBVIEW2_WEB_ERROR_STATUS_SERVER_UNREACHABLE:
    case wv2::COREWEBVIEW2_WEB_ERROR_STATUS_TIMEOUT:
    case wv2::COREWEBVIEW2_WEB_ERROR_STATUS_CONNECTION_ABORTED:
    case wv2::COREWEBVIEW2_WEB_ERROR_STATUS_CONNECTION_RESET:
    case wv2::COREWEBVIEW2_WEB_ERROR_STATUS_CANNOT_CONNECT:
      return core::LoadProblem::Unreachable;
    case wv2::COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_COMMON_NAME_IS_INCORRECT:
    case wv2::COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_EXPIRED:
    case wv2::COREWEBVIEW2_WEB_ERROR_STATUS_CLIENT_CERTIFICATE_CONTAINS_ERRORS:
    case wv2::COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_REVOKED:
    case wv2::COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_IS_INVALID:
      return core::LoadProblem::InsecureConnection;
    default:
      return std::nullopt;
  }
}

std::shared_ptr<OfflinePage> OfflinePage::install(wv2::ICoreWebView2* view, TopLevelWindow& window,
                                                  EventRegistrations& events) {
  auto page = std::make_shared<OfflinePage>(view, window);
  events.add(view, &wv2::ICoreWebView2::add_NavigationCompleted,
             &wv2::ICoreWebView2::remove_NavigationCompleted,
             make_handler<wv2::ICoreWebView2NavigationCompletedEventHandler>(
                 [page](wv2::ICoreWebView2*, wv2::ICoreWebView2NavigationCompletedEventArgs* args) {
                   // The handler's copy of `page` shares ownership, so the object lives at least
                   // as long as the handler does.
                   BOOL success = FALSE;
                   UINT64 navigation = 0;
                   auto status = wv2::COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN;
                   if (args == nullptr || FAILED(args->get_IsSuccess(&success)) ||
                       FAILED(args->get_NavigationId(&navigation))) {
                     return S_OK;
                   }
                   // The status is read only for a failure; a success keeps UNKNOWN, which can't
                   // be mistaken for a cancellation in completed().
                   if (!success && FAILED(args->get_WebErrorStatus(&status))) return S_OK;
                   page->completed(navigation, success != FALSE, status);
                   return S_OK;
                 }));
  return page;
}

OfflinePage::OfflinePage(wv2::ICoreWebView2* view, TopLevelWindow& window)
    : view_(ComPtr<wv2::ICoreWebView2>::retain(view)),
      owner_(window.handle()),
      window_(window),
      network_([this] {
        // From the loop, once whatever reported the network has returned.
        if (!IsWindow(owner_)) return;
        // The task holds only a weak pointer, so one that runs after the page object is gone does
        // nothing. weak_from_this() is called when the network reports, not during construction,
        // when it would still be empty.
        window_.run_later([page = weak_from_this()] {
          if (auto alive = page.lock()) alive->retry();
        });
      }) {}

void OfflinePage::show(core::LoadProblem problem, const std::wstring& address) {
  if (!is_web_address(address)) return;
  // The HTML is built before any member changes, so a conversion that throws leaves the earlier
  // problem and address in place.
  const std::string html =
      core::offline_page_html(problem, to_utf8(address), "", core::RetryBy::LoadAddress);
  problem_ = problem;
  address_ = address;
  pending_ = SUCCEEDED(view_->NavigateToString(to_utf16(html).c_str()));
}

bool OfflinePage::starting(const std::wstring& target, std::uint64_t navigation) {
  // The map is ordered by id, so the entry dropped is the one with the lowest: with 3 to 18
  // tracked, the start of 19 drops 3.
  if (targets_.size() >= kTrackedNavigations) targets_.erase(targets_.begin());
  targets_[navigation] = target;
  if (!pending_ || !is_string_document(target)) return false;
  pending_ = false;
  own_ = navigation;
  return true;
}

bool OfflinePage::is_own(std::uint64_t navigation) const noexcept {
  // An engine that raised no NavigationStarting for the page: the completion of a navigation
  // that never started, while the page is asked for.
  return (own_ && *own_ == navigation) || (pending_ && !targets_.contains(navigation));
}

std::optional<std::wstring> OfflinePage::stands_for(std::wstring_view source) const {
  // Without own_ no page of ours has ever started, so a blank document is not taken for it.
  if (!own_ || !is_string_document(source)) return std::nullopt;
  return address_;
}

void OfflinePage::completed(std::uint64_t navigation, bool success,
                            wv2::COREWEBVIEW2_WEB_ERROR_STATUS status) {
  if (is_own(navigation)) {
    pending_ = false;
    // Repeats what starting() did, except when the navigation was recognised only by its
    // completion; stands_for() needs own_ then too.
    own_ = navigation;
    targets_.erase(navigation);
    showing_ = success;
    if (showing_) network_.watch(core::may_pass_by_itself(problem_));
    return;
  }
  // Stays empty for an untracked id; an empty target is no web address, so such a failure never
  // leads to show().
  std::wstring target;
  if (const auto found = targets_.find(navigation); found != targets_.end()) {
    target = std::move(found->second);
    targets_.erase(found);
  }
  // Cancelled, or ended by another navigation: the page on screen stays as it was.
  if (status == wv2::COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED) return;
  const auto problem = success ? std::nullopt : load_problem(status);
  if (!problem || !is_web_address(target)) {
    // A page loaded, or the server's own error page: ours is gone.
    showing_ = false;
    network_.stop();
    return;
  }
  show(*problem, target);
}

void OfflinePage::retry() {
  // The retry may run after the user has moved on, so it loads nothing unless the page is still
  // showing.
  if (showing_) view_->Navigate(address_.c_str());
}

}  // namespace shell::platform::win32
