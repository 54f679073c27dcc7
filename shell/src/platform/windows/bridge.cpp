#include "bridge.hpp"

#include <nlohmann/json.hpp>

#include "backend.hpp"
#include "bridge/page_scripts.hpp"
#include "com.hpp"
#include "text.hpp"
#include "window.hpp"

namespace shell::platform::win32 {
namespace {

// Takes the page API's requests (DOM events on the document, as on Linux) and posts them to
// the shell; hands the shell's answers, which come back as message events, to the page API.
// It keeps the engine's functions as they are at document creation, before any page script.
constexpr std::string_view kRelay = R"JS((() => {
  const channel = window.chrome && window.chrome.webview;
  if (!channel) return;
  const post = channel.postMessage.bind(channel);
  const listen = channel.addEventListener.bind(channel);
  listen('message', (event) => {
    const reply = event.data;
    if (!reply || typeof reply !== 'object' || typeof reply.id !== 'number') return;
    const body = reply.ok === true ? '"value":' + JSON.stringify(reply.value === undefined ? null : reply.value)
                                   : '"error":' + JSON.stringify(String(reply.error));
    document.dispatchEvent(new CustomEvent('shell-bridge:answer', {
      detail: '{"id":' + JSON.stringify(reply.id) + ',"ok":' + (reply.ok === true) + ',' + body + '}'
    }));
  });
  document.addEventListener('shell-bridge:request', (event) => {
    if (typeof event.detail !== 'string') return;
    let request;
    try { request = JSON.parse(event.detail); } catch (e) { return; }
    if (!request || typeof request !== 'object' || typeof request.id !== 'number') return;
    post(JSON.stringify({
      id: request.id,
      operation: String(request.operation),
      args: request.args === undefined ? null : request.args,
    }));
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

std::optional<std::string> PageBridge::answer(const std::string& window_label,
                                              const std::string& request, const std::string& source,
                                              bool top_document) {
  auto parsed = nlohmann::json::parse(request, nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_object()) return std::nullopt;
  const auto id = parsed.find("id");
  const auto operation = parsed.find("operation");
  if (id == parsed.end() || !id->is_number() || operation == parsed.end() ||
      !operation->is_string()) {
    return std::nullopt;
  }
  // Only the operation and its arguments come from the page.
  nlohmann::json message{{"operation", *operation},
                         {"args", parsed.value("args", nlohmann::json())},
                         {"url", source},
                         {"top", top_document}};
  const auto reply = bridge_.handle(message.dump(), window_label, window_label);
  nlohmann::json out{{"id", *id}, {"ok", reply.has_value()}};
  if (reply) {
    out["value"] = *reply;
  } else {
    out["error"] = reply.error();
  }
  return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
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
                   if (auto reply = answer(label, message_text(args), to_utf8(source), top)) {
                     sender->PostWebMessageAsJson(to_utf16(*reply).c_str());
                   }
                   return S_OK;
                 }));

  // Frames post to events of their own, which the engine offers per frame from FrameCreated.
  auto frames = ComPtr<wv2::ICoreWebView2>::retain(view).query<wv2::ICoreWebView2_4>();
  if (!frames) return;
  events.add(
      frames.get(), &wv2::ICoreWebView2_4::add_FrameCreated,
      &wv2::ICoreWebView2_4::remove_FrameCreated,
      make_handler<wv2::ICoreWebView2FrameCreatedEventHandler>(
          [this, label, &window, &events](wv2::ICoreWebView2*,
                                          wv2::ICoreWebView2FrameCreatedEventArgs* args) {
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
                      auto reply = answer(label, message_text(message), source, false);
                      auto to_frame = ComPtr<wv2::ICoreWebView2Frame>::retain(sender)
                                          .query<wv2::ICoreWebView2Frame2>();
                      if (reply && to_frame)
                        to_frame->PostWebMessageAsJson(to_utf16(*reply).c_str());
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
