#include "close_request.hpp"

#include <commctrl.h>

#include <chrono>
#include <cstdio>
#include <random>

#include "com.hpp"
#include "core/window_texts.hpp"
#include "shell/local_origin.hpp"
#include "text.hpp"

namespace shell::platform::win32 {
namespace {

// On the local origin: a scheme the opener never hands to another program, should it ever
// reach the window's navigation hook rather than be cancelled as the question's own.
std::wstring make_address() {
  std::random_device random;
  char part[9];
  std::string nonce;
  for (int i = 0; i < 4; ++i) {
    std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(random()));
    nonce += part;
  }
  return to_utf16(local_address("/.close/" + nonce));
}

}  // namespace

PageLeave::PageLeave(HWND window, UINT may_close)
    : window_(window), may_close_(may_close), address_(make_address()) {}

std::shared_ptr<PageLeave> PageLeave::install(wv2::ICoreWebView2* view, HWND window, UINT may_close,
                                              EventRegistrations& events) {
  auto leave = std::make_shared<PageLeave>(window, may_close);
  events.add(
      view, &wv2::ICoreWebView2::add_NavigationCompleted,
      &wv2::ICoreWebView2::remove_NavigationCompleted,
      make_handler<wv2::ICoreWebView2NavigationCompletedEventHandler>(
          [leave](wv2::ICoreWebView2*, wv2::ICoreWebView2NavigationCompletedEventArgs* args) {
            if (args != nullptr) leave->on_completed(args);
            return S_OK;
          }));
  return leave;
}

core::CloseAction PageLeave::ask(wv2::ICoreWebView2* view) noexcept {
  if (view == nullptr || FAILED(view->Navigate(address_.c_str()))) {
    return rule_.on(core::close_event::PageAskFailed{});
  }
  return rule_.on(core::close_event::PageAsked{std::chrono::steady_clock::now()});
}

bool PageLeave::on_starting(std::optional<UINT64> id, const std::wstring& target) {
  if (target != address_) {
    if (id) started_.insert(*id);
    // Another navigation (the page's own, or the reload after a crash) overtook the question:
    // the next close request asks again rather than wait for an answer that may never come.
    // A question on screen is modal and answers for itself.
    (void)rule_.on(core::close_event::Overtaken{});
    return false;
  }
  // Ours: the page let it go. Nothing is loaded; the window closes once this handler is done.
  // A page that found the address closes nothing.
  if (rule_.on(core::close_event::PageLetGo{}) != core::CloseAction::Leave) return true;
  PostMessageW(window_, may_close_, 0, 0);
  return true;
}

void PageLeave::on_completed(wv2::ICoreWebView2NavigationCompletedEventArgs* args) {
  UINT64 id = 0;
  if (FAILED(args->get_NavigationId(&id))) return;
  // A navigation that ends without having started is one the page's "beforeunload" kept
  // from starting: the user chose to stay.
  if (started_.erase(id) == 0) (void)rule_.on(core::close_event::PageKept{});
}

namespace {

constexpr int kKeep = 100;
constexpr int kGoAhead = 101;

// A closing question with a warning icon and two buttons, in the order given: true for
// kGoAhead; false for kKeep, the default, and for Esc, Alt+F4 and the close box, which keep
// what the user has, as does a dialog that cannot be shown.
bool ask_before_closing(HWND owner, const wchar_t* title, const wchar_t* question,
                        const wchar_t* detail, const TASKDIALOG_BUTTON (&buttons)[2]) noexcept {
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof config;
  config.hwndParent = owner;
  config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
  config.pszWindowTitle = title;
  config.pszMainIcon = TD_WARNING_ICON;
  config.pszMainInstruction = question;
  config.pszContent = detail;
  config.cButtons = 2;
  config.pButtons = buttons;
  config.nDefaultButton = kKeep;
  int pressed = 0;
  if (FAILED(TaskDialogIndirect(&config, &pressed, nullptr, nullptr))) return false;
  return pressed == kGoAhead;
}

}  // namespace

bool ask_to_leave_page(HWND owner) noexcept {
  const std::wstring leave = to_utf16_label(core::texts::kLeaveButton);
  const std::wstring stay = to_utf16_label(core::texts::kStayButton);
  const std::wstring title = to_utf16(core::texts::kLeaveTitle);
  const TASKDIALOG_BUTTON buttons[] = {{kGoAhead, leave.c_str()}, {kKeep, stay.c_str()}};
  return ask_before_closing(owner, title.c_str(), title.c_str(),
                            to_utf16(core::texts::kLeaveDetail).c_str(), buttons);
}

bool ask_to_cancel_downloads(HWND owner) noexcept {
  const std::wstring keep = to_utf16_label(core::texts::kKeepDownloadingButton);
  const std::wstring close = to_utf16_label(core::texts::kCloseButton);
  const TASKDIALOG_BUTTON buttons[] = {{kKeep, keep.c_str()}, {kGoAhead, close.c_str()}};
  return ask_before_closing(owner, to_utf16(core::texts::kDownloadTitle).c_str(),
                            to_utf16(core::texts::kDownloadQuestion).c_str(), nullptr, buttons);
}

}  // namespace shell::platform::win32
