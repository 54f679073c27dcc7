#include "bridge/page_scripts.hpp"

namespace shell::bridge {

namespace {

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

constexpr std::string_view kPageApi = R"JS((() => {
  if (window.shellBridge) return;
  const pending = new Map();
  const listeners = new Map();
  let next = 1;
  document.addEventListener('shell-bridge:answer', (event) => {
    if (typeof event.detail !== 'string') return;
    const answer = JSON.parse(event.detail);
    const waiting = pending.get(answer.id);
    if (!waiting) return;
    pending.delete(answer.id);
    if (answer.ok) waiting.resolve(answer.value); else waiting.reject(answer.error);
  }, true);
  const call = (operation, args) => new Promise((resolve, reject) => {
    const id = next++;
    pending.set(id, { resolve, reject });
    document.dispatchEvent(new CustomEvent('shell-bridge:request', {
      detail: JSON.stringify({ id, operation: String(operation), args: args ?? {} })
    }));
  });
  const subscribe = (operation, event, handler) =>
    call(operation, { event }).then((id) => { listeners.set(id, handler); return id; });
  const unsubscribe = (operation, id) =>
    call(operation, { id }).then(() => { listeners.delete(id); });
  Object.defineProperty(window, 'shellBridge', { value: Object.freeze({
    call,
    listen: (event, handler) => subscribe('event:listen', event, handler),
    unlisten: (id) => unsubscribe('event:unlisten', id),
    listenApp: (event, handler) => subscribe('app:listen', event, handler),
    unlistenApp: (id) => unsubscribe('app:unlisten', id),
    __receive: (delivery) => {
      const handler = listeners.get(delivery.listener);
      if (handler) handler({ event: delivery.event, payload: delivery.payload });
    },
  }) });
})();
)JS";

}  // namespace

std::string_view relay_script() noexcept {
  return kRelay;
}
std::string_view page_api_script() noexcept {
  return kPageApi;
}

}  // namespace shell::bridge
