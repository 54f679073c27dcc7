// The opener's page script: takes over clicks on links that ask for a new window and sends
// them to the opener's open-URL page command instead. Runs at document start in the top frame.
#pragma once

#include <string>
#include <string_view>

namespace shell::core {

// The page command it sends through the page bridge (window.shellBridge.call).
inline constexpr std::string_view kOpenUrlCommand = "opener:open-url";

// A function of the command's name; link_click_script() calls it with kOpenUrlCommand.
inline constexpr std::string_view kLinkClickScript = R"JS(((command) => {
  'use strict';
  const handedOver = ['http:', 'https:', 'mailto:', 'tel:'];
  const send = (command, args) => {
    const bridge = window.shellBridge;
    if (bridge && typeof bridge.call === 'function') {
      Promise.resolve(bridge.call(command, args)).catch(() => {});
    }
  };
  window.addEventListener('click', (event) => {
    if (event.defaultPrevented) return;
    if (event.button !== 0) return;
    if (event.metaKey || event.altKey) return;
    const link = event.composedPath().find(
      (node) => node && typeof node.nodeName === 'string' && node.nodeName.toUpperCase() === 'A');
    if (!link) return;
    const address = typeof link.href === 'string' ? link.href : '';
    if (address === '') return;
    if (link.target !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    let parsed;
    try {
      parsed = new URL(address);
    } catch {
      return;
    }
    if (!handedOver.includes(parsed.protocol)) return;
    event.preventDefault();
    send(command, { url: parsed.href });
  });
}))JS";

// The page script as injected: kLinkClickScript called with the command's name.
inline std::string link_click_script() {
  return std::string(kLinkClickScript) + "('" + std::string(kOpenUrlCommand) + "');\n";
}

}  // namespace shell::core
