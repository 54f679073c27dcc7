#include "script_dialogs.hpp"

#include <memory>
#include <optional>
#include <string>

#include "close_request.hpp"
#include "com.hpp"
#include "core/trust.hpp"
#include "page_dialogs.hpp"
#include "text.hpp"
#include "url/url.hpp"
#include "window.hpp"

namespace shell::platform::win32 {
namespace {

// One dialog the page waits for. The deferral is completed exactly once: after the answer, or,
// when the dialog is never shown (the window went first), as "not accepted" when this goes.
class PendingDialog {
 public:
  PendingDialog(ComPtr<wv2::ICoreWebView2ScriptDialogOpeningEventArgs> args,
                wv2::COREWEBVIEW2_SCRIPT_DIALOG_KIND kind, std::wstring title)
      : args_(std::move(args)), kind_(kind), title_(std::move(title)) {}
  PendingDialog(const PendingDialog&) = delete;
  PendingDialog& operator=(const PendingDialog&) = delete;
  ~PendingDialog() { complete(); }

  // False when the engine gave no deferral: the page cannot wait for an answer.
  [[nodiscard]] bool defer() noexcept {
    return SUCCEEDED(args_->GetDeferral(deferral_.put())) && deferral_;
  }

  // Shows the dialog and answers the page; true when accepted.
  bool show(HWND owner) {
    const std::wstring message =
        read_string(args_.get(), &wv2::ICoreWebView2ScriptDialogOpeningEventArgs::get_Message);
    bool accepted = false;
    std::wstring text;
    switch (kind_) {
      case wv2::COREWEBVIEW2_SCRIPT_DIALOG_KIND_ALERT:
        show_alert(owner, title_, message);
        accepted = true;
        break;
      case wv2::COREWEBVIEW2_SCRIPT_DIALOG_KIND_CONFIRM:
        accepted = ask_to_confirm(owner, title_, message);
        break;
      case wv2::COREWEBVIEW2_SCRIPT_DIALOG_KIND_PROMPT: {
        const std::wstring suggested = read_string(
            args_.get(), &wv2::ICoreWebView2ScriptDialogOpeningEventArgs::get_DefaultText);
        if (auto entered = ask_for_text(owner, title_, message, suggested)) {
          text = std::move(*entered);
          accepted = true;
        }
        break;
      }
      case wv2::COREWEBVIEW2_SCRIPT_DIALOG_KIND_BEFOREUNLOAD:
        accepted = ask_to_leave_page(owner);
        break;
      default:
        break;  // a kind this window does not know: not accepted
    }
    if (accepted) {
      if (kind_ == wv2::COREWEBVIEW2_SCRIPT_DIALOG_KIND_PROMPT) args_->put_ResultText(text.c_str());
      args_->Accept();
    }
    complete();
    return accepted;
  }

 private:
  void complete() noexcept {
    if (auto deferral = std::exchange(deferral_, nullptr)) deferral->Complete();
  }

  ComPtr<wv2::ICoreWebView2ScriptDialogOpeningEventArgs> args_;
  wv2::COREWEBVIEW2_SCRIPT_DIALOG_KIND kind_;
  std::wstring title_;
  ComPtr<wv2::ICoreWebView2Deferral> deferral_;
};

// The title of the dialog a page at `address` asks for: its origin ("https://vornak.es").
std::wstring title_for(const std::string& address) {
  const auto parsed = url::parse(address);
  return parsed ? to_utf16(parsed->origin()) : std::wstring();
}

HRESULT on_script_dialog(TopLevelWindow& window, wv2::ICoreWebView2* sender,
                         wv2::ICoreWebView2ScriptDialogOpeningEventArgs* args) {
  // Returning without Accept() is the refusal: alert shows nothing, confirm gives false,
  // prompt null.
  if (args == nullptr) return S_OK;
  wv2::COREWEBVIEW2_SCRIPT_DIALOG_KIND kind{};
  if (FAILED(args->get_Kind(&kind))) return S_OK;
  std::wstring title = L"\u00bfSalir del sitio?";
  if (kind != wv2::COREWEBVIEW2_SCRIPT_DIALOG_KIND_BEFOREUNLOAD) {
    const std::string address =
        to_utf8(read_string(args, &wv2::ICoreWebView2ScriptDialogOpeningEventArgs::get_Uri));
    const std::string top = to_utf8(read_string(sender, &wv2::ICoreWebView2::get_Source));
    if (!core::may_show_script_dialog(core::classify_source(window.classify_origin(), address),
                                      core::position_by_origin(address, top))) {
      return S_OK;
    }
    title = title_for(address);
  }
  auto pending = std::make_shared<PendingDialog>(
      ComPtr<wv2::ICoreWebView2ScriptDialogOpeningEventArgs>::retain(args), kind, std::move(title));
  if (!pending->defer()) return S_OK;
  // The answer to "leave this page?" is the window's own: "Cancelar" ends a close request's
  // wait at once, whatever the engine reports of the navigation it kept.
  std::shared_ptr<PageLeave> leave;
  if (kind == wv2::COREWEBVIEW2_SCRIPT_DIALOG_KIND_BEFOREUNLOAD) leave = window.page_leave();
  if (leave) leave->question_opened();
  window.run_later([pending, leave, owner = window.handle()] {
    const bool accepted = pending->show(owner);
    if (leave) leave->question_answered(accepted);
  });
  return S_OK;
}

}  // namespace

void install_script_dialog_handling(wv2::ICoreWebView2* view, TopLevelWindow& window,
                                    EventRegistrations& events) {
  events.add(view, &wv2::ICoreWebView2::add_ScriptDialogOpening,
             &wv2::ICoreWebView2::remove_ScriptDialogOpening,
             make_handler<wv2::ICoreWebView2ScriptDialogOpeningEventHandler>(
                 [&window](wv2::ICoreWebView2* sender,
                           wv2::ICoreWebView2ScriptDialogOpeningEventArgs* args) {
                   return on_script_dialog(window, sender, args);
                 }));
}

}  // namespace shell::platform::win32
