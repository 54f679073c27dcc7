#include "platform/linux/bridge.hpp"

#include <exception>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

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
// and answers travel as JSON text, forwarded unchanged. The sender's address and frame position
// come from this world's own `location` and `window`, which page scripts cannot replace.
constexpr std::string_view kRelay = R"JS((() => {
  const handler = window.webkit && window.webkit.messageHandlers &&
      window.webkit.messageHandlers.shellBridge;
  if (!handler) return;
  document.addEventListener('shell-bridge:request', (event) => {
    if (typeof event.detail !== 'string') return;
    const message = JSON.stringify({
      request: event.detail,
      url: location.href,
      top: window === window.top,
    });
    handler.postMessage(message).then((answer) => {
      if (typeof answer !== 'string') return;
      document.dispatchEvent(new CustomEvent('shell-bridge:answer', { detail: answer }));
    }, () => {});
  }, true);
})();
)JS";

// What the relay posts: the page's request text and what the relay's frame says of itself.
std::optional<std::pair<std::string, bridge::Sender>> read_relayed(const std::string& text) {
  auto doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) return std::nullopt;
  const auto request = doc.find("request");
  const auto url = doc.find("url");
  const auto top = doc.find("top");
  if (request == doc.end() || !request->is_string() || url == doc.end() || !url->is_string() ||
      top == doc.end() || !top->is_boolean()) {
    return std::nullopt;
  }
  return std::pair{request->get<std::string>(),
                   bridge::Sender{url->get<std::string>(), top->get<bool>()}};
}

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
  // Each attachment's handler ends with it.
  for (auto& a : attachments_) {
    g_object_weak_unref(G_OBJECT(a.manager), &PageBridge::on_manager_gone, &a);
  }
}

void PageBridge::attach(TopLevelWindow& window, WebKitUserContentManager* manager) {
  const std::string world(kScriptWorld);
  const std::string handler(kMessageHandler);
  auto& a = attachments_.emplace_back(this, window.label(), manager);

  webkit_user_content_manager_register_script_message_handler_with_reply(manager, handler.c_str(),
                                                                         world.c_str());
  const std::string signal = "script-message-with-reply-received::" + handler;
  a.signals.connect(manager, signal.c_str(), G_CALLBACK(&PageBridge::on_message), &a);
  g_object_weak_ref(G_OBJECT(manager), &PageBridge::on_manager_gone, &a);

  add_script(manager, kRelay, world.c_str());
  add_script(manager, bridge::page_api_script(), nullptr);
}

gboolean PageBridge::on_message(WebKitUserContentManager* /*manager*/, JSCValue* value,
                                WebKitScriptMessageReply* reply, gpointer data) noexcept {
  auto& a = *static_cast<Attachment*>(data);
  try {
    // The relay only ever posts a JSON text; anything else cannot come from it.
    std::optional<std::string> answer;
    if (jsc_value_is_string(value)) {
      GCharPtr text(jsc_value_to_string(value));
      if (auto relayed = read_relayed(text.get())) {
        answer =
            a.bridge->bridge_.answer(relayed->first, std::move(relayed->second), a.label, a.label);
      }
    }
    // No answer for what is not a request; the relay ignores anything but a text.
    auto out = answer ? adopt(jsc_value_new_string(jsc_value_get_context(value), answer->c_str()))
                      : adopt(jsc_value_new_null(jsc_value_get_context(value)));
    webkit_script_message_reply_return_value(reply, out.get());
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
    self->host_.forget_webview(a->label);
    self->bridge_.forget_webview(a->label);
  } catch (...) {
    // Forgetting is best effort; the web view is gone either way.
  }
  self->attachments_.remove_if([a](const Attachment& other) { return &other == a; });
}

}  // namespace shell::platform::gtk
