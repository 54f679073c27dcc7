#include "platform/linux/bridge.hpp"

#include <exception>
#include <string>

#include "bridge/page_scripts.hpp"
#include "platform/linux/backend.hpp"
#include "platform/linux/gobject_ptr.hpp"
#include "platform/linux/window.hpp"

namespace shell::platform::gtk {

namespace {

// The message handler's name, registered in a script world of its own.
constexpr std::string_view kScriptWorld = "shell-bridge";
constexpr std::string_view kMessageHandler = "shellBridge";

// Runs in the private world. Only string details cross between script worlds, so requests
// and answers travel as JSON text. The URL and the frame position come from this world's own
// `location` and `window`, which page scripts cannot replace; whatever the request carries
// besides operation and arguments is dropped.
constexpr std::string_view kRelay = R"JS((() => {
  const handler = window.webkit && window.webkit.messageHandlers &&
      window.webkit.messageHandlers.shellBridge;
  if (!handler) return;
  const answer = (id, ok, body) => {
    document.dispatchEvent(new CustomEvent('shell-bridge:answer', {
      detail: '{"id":' + JSON.stringify(id) + ',"ok":' + ok + ',' + body + '}'
    }));
  };
  document.addEventListener('shell-bridge:request', (event) => {
    if (typeof event.detail !== 'string') return;
    let request;
    try { request = JSON.parse(event.detail); } catch (e) { return; }
    if (!request || typeof request !== 'object' || typeof request.id !== 'number') return;
    const message = JSON.stringify({
      operation: String(request.operation),
      args: request.args === undefined ? null : request.args,
      url: location.href,
      top: window === window.top,
    });
    handler.postMessage(message).then(
      (value) => answer(request.id, true, '"value":' + value),
      (error) => answer(request.id, false, '"error":' +
          JSON.stringify(typeof error === 'string' ? error : String(error && error.message))));
  }, true);
})();
)JS";

void add_script(WebKitUserContentManager* manager, std::string_view source, const char* world) {
  const std::string text(source);
  WebKitUserScript* script =
      world ? webkit_user_script_new_for_world(text.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world,
                                               nullptr, nullptr)
            : webkit_user_script_new(text.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

}  // namespace

PageBridge::PageBridge(GtkBackend& backend) : host_(backend), bridge_(backend.context(), host_) {}

PageBridge::~PageBridge() {
  for (auto& a : attachments_) {
    g_signal_handlers_disconnect_by_data(a.manager, &a);
    g_object_weak_unref(G_OBJECT(a.manager), &PageBridge::on_manager_gone, &a);
  }
}

void PageBridge::attach(TopLevelWindow& window, WebKitUserContentManager* manager) {
  const std::string world(kScriptWorld);
  const std::string handler(kMessageHandler);
  auto& a =
      attachments_.emplace_back(Attachment{this, window.label(), window.web_view_label(), manager});

  webkit_user_content_manager_register_script_message_handler_with_reply(manager, handler.c_str(),
                                                                         world.c_str());
  const std::string signal = "script-message-with-reply-received::" + handler;
  g_signal_connect(manager, signal.c_str(), G_CALLBACK(&PageBridge::on_message), &a);
  g_object_weak_ref(G_OBJECT(manager), &PageBridge::on_manager_gone, &a);

  add_script(manager, kRelay, world.c_str());
  add_script(manager, bridge::page_api_script(), nullptr);
}

gboolean PageBridge::on_message(WebKitUserContentManager* /*manager*/, JSCValue* value,
                                WebKitScriptMessageReply* reply, gpointer data) noexcept {
  auto& a = *static_cast<Attachment*>(data);
  try {
    // The relay only ever posts a JSON text; anything else cannot come from it.
    std::string message;
    if (jsc_value_is_string(value)) {
      GCharPtr text(jsc_value_to_string(value));
      message = text.get();
    }
    const auto answer = a.bridge->bridge_.handle(message, a.window_label, a.webview_label);
    if (answer) {
      const auto json = answer->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      auto out = adopt(jsc_value_new_string(jsc_value_get_context(value), json.c_str()));
      webkit_script_message_reply_return_value(reply, out.get());
    } else {
      webkit_script_message_reply_return_error_message(reply, answer.error().c_str());
    }
  } catch (const std::exception& e) {
    webkit_script_message_reply_return_error_message(reply, e.what());
  } catch (...) {
    webkit_script_message_reply_return_error_message(reply, "internal error");
  }
  return TRUE;
}

void PageBridge::on_manager_gone(gpointer data, GObject* /*manager*/) noexcept {
  auto* a = static_cast<Attachment*>(data);
  auto* self = a->bridge;
  try {
    self->host_.forget_webview(a->webview_label);
    self->bridge_.forget_webview(a->webview_label);
  } catch (...) {
    // Forgetting is best effort; the web view is gone either way.
  }
  self->attachments_.remove_if([a](const Attachment& other) { return &other == a; });
}

}  // namespace shell::platform::gtk
