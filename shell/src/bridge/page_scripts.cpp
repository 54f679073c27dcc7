/*
 * Holds the script that gives a page promise-based calls and event subscriptions. Each call takes
 * a fresh id and stores its promise before dispatching the request, because DOM dispatch is
 * synchronous and an answer may arrive during it. The answer with that id settles the promise and
 * drops the entry. Subscribing is a call too: its handler is stored under the returned id once the
 * answer resolves, and __receive ignores deliveries for ids it does not hold.
 */
#include "bridge/page_scripts.hpp"

namespace shell::bridge {

namespace {

// Running the script again in the same document returns at once, which keeps the pending calls and
// listeners of the first run.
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

std::string_view page_api_script() noexcept {
  return kPageApi;
}

}  // namespace shell::bridge
