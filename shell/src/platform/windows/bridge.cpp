#include "bridge.hpp"

#include "backend.hpp"
#include "bridge/page_scripts.hpp"
#include "com.hpp"
#include "text.hpp"
#include "window.hpp"

namespace shell::platform::win32 {
namespace {

// Forwards the page API's requests (DOM events on the document, as on Linux) to the shell and
// the shell's answers, which come back as message events, to the page API; both as JSON text,
// unchanged. It keeps the engine's functions as they are at document creation, before any page
// script.
constexpr std::string_view kRelay = R"JS((() => {
  const channel = window.chrome && window.chrome.webview;
  if (!channel) return;
  const post = channel.postMessage.bind(channel);
  const listen = channel.addEventListener.bind(channel);
  listen('message', (event) => {
    if (typeof event.data !== 'string') return;
    document.dispatchEvent(new CustomEvent('shell-bridge:answer', { detail: event.data }));
  });
  document.addEventListener('shell-bridge:request', (event) => {
    if (typeof event.detail !== 'string') return;
    post(event.detail);
  }, true);
})();
)JS";

std::string message_text(wv2::ICoreWebView2WebMessageReceivedEventArgs* args) {
  CoTaskString text;
  // The relay posts strings only; anything else is not one of its requests.
  if (FAILED(args->TryGetWebMessageAsString(text.put()))) return {};
  return to_utf8(text.view());
}

}  // namespace

PageBridge::PageBridge(Win32Backend& backend) : host_(backend), bridge_(backend.context(), host_) {}

std::vector<std::wstring> PageBridge::scripts() const {
  return {to_utf16(kRelay), to_utf16(bridge::page_api_script())};
}

void PageBridge::attach(TopLevelWindow& window, wv2::ICoreWebView2* view,
                        EventRegistrations& events) {
  const std::string label = window.label();
  events.add(view, &wv2::ICoreWebView2::add_WebMessageReceived,
             &wv2::ICoreWebView2::remove_WebMessageReceived,
             make_handler<wv2::ICoreWebView2WebMessageReceivedEventHandler>(
                 [this, label](wv2::ICoreWebView2* sender,
                               wv2::ICoreWebView2WebMessageReceivedEventArgs* args) {
                   if (sender == nullptr || args == nullptr) return S_OK;
                   const std::wstring source = read_string(
                       args, &wv2::ICoreWebView2WebMessageReceivedEventArgs::get_Source);
                   // A message whose document is not the view's current one cannot be the top
                   // document's.
                   const bool top = !source.empty() &&
                                    source == read_string(sender, &wv2::ICoreWebView2::get_Source);
                   if (auto reply = bridge_.answer(message_text(args), {to_utf8(source), top},
                                                   label, label)) {
                     sender->PostWebMessageAsString(to_utf16(*reply).c_str());
                   }
                   return S_OK;
                 }));

  // Frames post to events of their own, which the engine offers per frame from FrameCreated.
  auto frames = ComPtr<wv2::ICoreWebView2>::retain(view).query<wv2::ICoreWebView2_4>();
  if (!frames) return;
  events.add(
      frames.get(), &wv2::ICoreWebView2_4::add_FrameCreated,
      &wv2::ICoreWebView2_4::remove_FrameCreated,
      make_handler<
          wv2::ICoreWebView2FrameCreatedEventHandler>([this, label, &window, &events](
                                                          wv2::ICoreWebView2*,
                                                          wv2::ICoreWebView2FrameCreatedEventArgs*
                                                              args) {
        ComPtr<wv2::ICoreWebView2Frame> frame;
        if (args == nullptr || FAILED(args->get_Frame(frame.put())) || !frame) return S_OK;
        auto messages = frame.query<wv2::ICoreWebView2Frame2>();
        if (!messages) return S_OK;
        const void* group = frame.get();
        events.add(
            messages.get(), &wv2::ICoreWebView2Frame2::add_WebMessageReceived,
            &wv2::ICoreWebView2Frame2::remove_WebMessageReceived,
            make_handler<wv2::ICoreWebView2FrameWebMessageReceivedEventHandler>(
                [this, label](wv2::ICoreWebView2Frame* sender,
                              wv2::ICoreWebView2WebMessageReceivedEventArgs* message) {
                  if (sender == nullptr || message == nullptr) return S_OK;
                  const std::string source = to_utf8(read_string(
                      message, &wv2::ICoreWebView2WebMessageReceivedEventArgs::get_Source));
                  auto reply = bridge_.answer(message_text(message), {source, false}, label, label);
                  auto to_frame = ComPtr<wv2::ICoreWebView2Frame>::retain(sender)
                                      .query<wv2::ICoreWebView2Frame2>();
                  if (reply && to_frame) to_frame->PostWebMessageAsString(to_utf16(*reply).c_str());
                  return S_OK;
                }),
            group);
        // A frame that goes takes its handlers along (they hold the frame), removed from
        // the window's queue once the engine's handler has returned.
        events.add(frame.get(), &wv2::ICoreWebView2Frame::add_Destroyed,
                   &wv2::ICoreWebView2Frame::remove_Destroyed,
                   make_handler<wv2::ICoreWebView2FrameDestroyedEventHandler>(
                       [&window, &events, group](wv2::ICoreWebView2Frame*, IUnknown*) {
                         window.run_later([&events, group] { events.remove_group(group); });
                         return S_OK;
                       }),
                   group);
        return S_OK;
      }));
}

void PageBridge::detach(const TopLevelWindow& window) {
  try {
    bridge_.forget_webview(window.label());
  } catch (...) {
    // Forgetting is best effort; the web view is gone either way.
  }
}

}  // namespace shell::platform::win32
