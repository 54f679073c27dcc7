#include "script_dialogs.hpp"

#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "close_request.hpp"
#include "com.hpp"
#include "core/trust.hpp"
#include "core/window_texts.hpp"
#include "page_dialogs.hpp"
#include "text.hpp"
#include "url/url.hpp"
#include "window.hpp"

namespace shell::platform::win32 {

// The notes documents post while their alert, confirm or prompt runs (see script_dialogs.hpp).
class DialogNotes {
 public:
  struct Note {
    const void* channel;  // the view, or the frame, whose message event brought it
    std::string mark;
    core::Position position;
    std::string origin;
  };

  DialogNotes() : secret_(make_secret()) {}

  // "<32 hex digits> ": what every note starts with.
  [[nodiscard]] const std::string& secret() const noexcept { return secret_; }

  // A message that came by `channel`, the message event of a document at `position`: kept
  // when it is a note that counts, or ends one.
  void hear(const void* channel, core::Position position, std::string_view text) {
    if (!text.starts_with(secret_)) return;  // not from the document script
    text.remove_prefix(secret_.size());
    const auto space = text.find(' ');
    if (space == 0 || space == std::string_view::npos) return;
    const std::string_view mark = text.substr(0, space);
    const std::string_view said = text.substr(space + 1);
    if (said == "end") {
      std::erase_if(open_,
                    [&](const Note& note) { return note.channel == channel && note.mark == mark; });
      return;
    }
    constexpr std::string_view kTop = "top ", kFrame = "frame ";
    std::string_view origin;
    if (said.starts_with(kTop)) {
      if (position != core::Position::Top) return;  // a frame's channel never carries the top's
      origin = said.substr(kTop.size());
    } else if (said.starts_with(kFrame)) {
      if (position != core::Position::Frame) return;
      origin = said.substr(kFrame.size());
    } else {
      return;
    }
    // A note whose dialog never came (a sandbox without modals) goes with the oldest.
    if (open_.size() >= kMostNotes) open_.erase(open_.begin());
    open_.push_back(Note{channel, std::string(mark), position, std::string(origin)});
  }

  // The note with `mark`, which is used up.
  [[nodiscard]] std::optional<Note> take(std::string_view mark) {
    for (auto note = open_.begin(); note != open_.end(); ++note) {
      if (note->mark != mark) continue;
      Note taken = std::move(*note);
      open_.erase(note);
      return taken;
    }
    return std::nullopt;
  }

  // A frame that goes takes its notes along.
  void forget(const void* channel) noexcept {
    std::erase_if(open_, [channel](const Note& note) { return note.channel == channel; });
  }

 private:
  static constexpr std::size_t kMostNotes = 64;

  static std::string make_secret() {
    std::random_device random;
    std::string secret;
    char part[9];
    for (int i = 0; i < 4; ++i) {
      std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(random()));
      secret += part;
    }
    return secret + " ";
  }

  std::string secret_;
  std::vector<Note> open_;  // oldest first
};

namespace {

// Runs at the start of every document, top and frames, before the page's own scripts. It
// keeps its own copies of what it calls, so a page that later replaces Reflect.apply or the
// channel's postMessage cannot reach it; the secret lives in this function's scope only.
std::string dialog_guard_script(const std::string& secret) {
  return R"JS((() => {
  const channel = window.chrome && window.chrome.webview;
  if (!channel || typeof channel.postMessage !== 'function') return;
  const post = channel.postMessage, apply = Reflect.apply, define = Object.defineProperty;
  const secret = ")JS" +
         secret + R"JS(";
  const random = new Uint32Array(4);
  crypto.getRandomValues(random);
  let document_mark = '';
  for (let i = 0; i < random.length; ++i) document_mark += random[i].toString(16).padStart(8, '0');
  // A document never changes frames, and no page script has run yet.
  const where = window === window.top ? ' top ' : ' frame ';
  const origin = self.origin;
  let calls = 0;
  for (const name of ['alert', 'confirm', 'prompt']) {
    const native = window[name];
    if (typeof native !== 'function') continue;
    const guarded = {[name](...args) {
      // The message as the engine's function takes it: alert() is empty, alert(undefined) is
      // "undefined"; confirm and prompt default to empty.
      const message =
          args.length === 0 || (name !== 'alert' && args[0] === undefined) ? '' : `${args[0]}`;
      const mark = document_mark + '.' + ++calls;
      const marked = mark + ' ' + message;
      const passed = name === 'prompt' && args.length > 1 ? [marked, args[1]] : [marked];
      apply(post, channel, [secret + mark + where + origin]);
      try {
        return apply(native, window, passed);
      } finally {
        apply(post, channel, [secret + mark + ' end']);
      }
    }}[name];
    define(window, name, {value: guarded, writable: false, configurable: false, enumerable: true});
  }
})();
)JS";
}

std::string note_text(wv2::ICoreWebView2WebMessageReceivedEventArgs* args) {
  CoTaskString text;
  // Notes are strings; anything else is not one.
  if (FAILED(args->TryGetWebMessageAsString(text.put()))) return {};
  return to_utf8(text.view());
}

// One dialog the page waits for. The deferral is completed exactly once: after the answer, or,
// when the dialog is never shown (the window went first), as "not accepted" when this goes.
class PendingDialog {
 public:
  PendingDialog(ComPtr<wv2::ICoreWebView2ScriptDialogOpeningEventArgs> args,
                wv2::COREWEBVIEW2_SCRIPT_DIALOG_KIND kind, std::wstring title, std::wstring message)
      : args_(std::move(args)),
        kind_(kind),
        title_(std::move(title)),
        message_(std::move(message)) {}
  PendingDialog(const PendingDialog&) = delete;
  PendingDialog& operator=(const PendingDialog&) = delete;
  ~PendingDialog() { complete(); }

  // False when the engine gave no deferral: the page cannot wait for an answer.
  [[nodiscard]] bool defer() noexcept {
    return SUCCEEDED(args_->GetDeferral(deferral_.put())) && deferral_;
  }

  // Shows the dialog and answers the page; true when accepted.
  bool show(HWND owner) {
    bool accepted = false;
    std::wstring text;
    switch (kind_) {
      case wv2::COREWEBVIEW2_SCRIPT_DIALOG_KIND_ALERT:
        show_alert(owner, title_, message_);
        accepted = true;
        break;
      case wv2::COREWEBVIEW2_SCRIPT_DIALOG_KIND_CONFIRM:
        accepted = ask_to_confirm(owner, title_, message_);
        break;
      case wv2::COREWEBVIEW2_SCRIPT_DIALOG_KIND_PROMPT: {
        const std::wstring suggested = read_string(
            args_.get(), &wv2::ICoreWebView2ScriptDialogOpeningEventArgs::get_DefaultText);
        if (auto entered = ask_for_text(owner, title_, message_, suggested)) {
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
  std::wstring message_;
  ComPtr<wv2::ICoreWebView2Deferral> deferral_;
};

// The title of the dialog a document of `origin` asks for ("https://vornak.es").
std::wstring dialog_title(const std::string& origin) {
  const auto parsed = url::parse(origin);
  return parsed ? to_utf16(parsed->origin()) : std::wstring();
}

HRESULT on_script_dialog(TopLevelWindow& window, DialogNotes& notes,
                         wv2::ICoreWebView2ScriptDialogOpeningEventArgs* args) {
  // Returning without Accept() is the refusal: alert shows nothing, confirm gives false,
  // prompt null.
  if (args == nullptr) return S_OK;
  wv2::COREWEBVIEW2_SCRIPT_DIALOG_KIND kind{};
  if (FAILED(args->get_Kind(&kind))) return S_OK;
  std::wstring title = to_utf16(core::texts::kLeaveTitle);
  std::wstring message;
  if (kind != wv2::COREWEBVIEW2_SCRIPT_DIALOG_KIND_BEFOREUNLOAD) {
    const std::wstring marked =
        read_string(args, &wv2::ICoreWebView2ScriptDialogOpeningEventArgs::get_Message);
    const auto end_of_mark = marked.find(L' ');
    if (end_of_mark == std::wstring::npos) return S_OK;  // no mark: no note can be its
    const auto note = notes.take(to_utf8(std::wstring_view(marked).substr(0, end_of_mark)));
    if (!note ||
        !core::may_show_script_dialog(core::classify_source(window.classify_origin(), note->origin),
                                      note->position)) {
      return S_OK;
    }
    title = dialog_title(note->origin);
    message = marked.substr(end_of_mark + 1);
  }
  auto pending = std::make_shared<PendingDialog>(
      ComPtr<wv2::ICoreWebView2ScriptDialogOpeningEventArgs>::retain(args), kind, std::move(title),
      std::move(message));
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

// The notes of the frames the engine reports, each by the frame's own message event; they and
// their handlers go with the frame.
void listen_to_frames(wv2::ICoreWebView2* view, TopLevelWindow& window,
                      const std::shared_ptr<DialogNotes>& notes, EventRegistrations& events) {
  auto frames = ComPtr<wv2::ICoreWebView2>::retain(view).query<wv2::ICoreWebView2_4>();
  if (!frames) return;
  events.add(
      frames.get(), &wv2::ICoreWebView2_4::add_FrameCreated,
      &wv2::ICoreWebView2_4::remove_FrameCreated,
      make_handler<wv2::ICoreWebView2FrameCreatedEventHandler>(
          [notes, &window, &events](wv2::ICoreWebView2*,
                                    wv2::ICoreWebView2FrameCreatedEventArgs* args) {
            ComPtr<wv2::ICoreWebView2Frame> frame;
            if (args == nullptr || FAILED(args->get_Frame(frame.put())) || !frame) return S_OK;
            auto messages = frame.query<wv2::ICoreWebView2Frame2>();
            if (!messages) return S_OK;
            const void* channel = frame.get();
            // The frame's handlers here, apart from those other parts of the window add.
            auto group = std::make_shared<char>();
            events.add(
                messages.get(), &wv2::ICoreWebView2Frame2::add_WebMessageReceived,
                &wv2::ICoreWebView2Frame2::remove_WebMessageReceived,
                make_handler<wv2::ICoreWebView2FrameWebMessageReceivedEventHandler>(
                    [notes, channel](wv2::ICoreWebView2Frame*,
                                     wv2::ICoreWebView2WebMessageReceivedEventArgs* message) {
                      if (message != nullptr) {
                        notes->hear(channel, core::Position::Frame, note_text(message));
                      }
                      return S_OK;
                    }),
                group.get());
            events.add(
                frame.get(), &wv2::ICoreWebView2Frame::add_Destroyed,
                &wv2::ICoreWebView2Frame::remove_Destroyed,
                make_handler<wv2::ICoreWebView2FrameDestroyedEventHandler>(
                    [notes, channel, group, &window, &events](wv2::ICoreWebView2Frame*, IUnknown*) {
                      notes->forget(channel);
                      window.run_later([&events, group] { events.remove_group(group.get()); });
                      return S_OK;
                    }),
                group.get());
            return S_OK;
          }));
}

}  // namespace

ScriptDialogGuard::ScriptDialogGuard() : notes_(std::make_shared<DialogNotes>()) {}

std::wstring ScriptDialogGuard::document_script() const {
  return to_utf16(dialog_guard_script(notes_->secret()));
}

void ScriptDialogGuard::install(wv2::ICoreWebView2* view, TopLevelWindow& window,
                                EventRegistrations& events) const {
  auto notes = notes_;
  // The top document's notes: a message whose document is not the view's current one cannot
  // be the top document's.
  events.add(
      view, &wv2::ICoreWebView2::add_WebMessageReceived,
      &wv2::ICoreWebView2::remove_WebMessageReceived,
      make_handler<wv2::ICoreWebView2WebMessageReceivedEventHandler>(
          [notes](wv2::ICoreWebView2* sender, wv2::ICoreWebView2WebMessageReceivedEventArgs* args) {
            if (sender == nullptr || args == nullptr) return S_OK;
            const std::wstring source =
                read_string(args, &wv2::ICoreWebView2WebMessageReceivedEventArgs::get_Source);
            if (source.empty() || source != read_string(sender, &wv2::ICoreWebView2::get_Source)) {
              return S_OK;
            }
            notes->hear(sender, core::Position::Top, note_text(args));
            return S_OK;
          }));
  listen_to_frames(view, window, notes, events);
  events.add(view, &wv2::ICoreWebView2::add_ScriptDialogOpening,
             &wv2::ICoreWebView2::remove_ScriptDialogOpening,
             make_handler<wv2::ICoreWebView2ScriptDialogOpeningEventHandler>(
                 [&window, notes](wv2::ICoreWebView2*,
                                  wv2::ICoreWebView2ScriptDialogOpeningEventArgs* args) {
                   return on_script_dialog(window, *notes, args);
                 }));
}

}  // namespace shell::platform::win32
