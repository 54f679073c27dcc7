// What the web view's one NavigationStarting handler (navigation_policy.hpp) decided about a
// top-level navigation, as plain values for the parts that keep track of navigations. The
// engine documents no order among the handlers of one event, so no other part adds a handler
// of its own and reads the verdict from the event: each one hears it from the policy, after
// the decision, in the order web_view.cpp gives.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace shell::platform::win32 {

struct NavigationVerdict {
  std::optional<std::uint64_t> id;  // none when the engine did not name the navigation
  std::wstring target;              // the address asked for; a redirect's new one
  bool allowed = false;             // false: cancelled
};

using NavigationObserver = std::function<void(const NavigationVerdict&)>;

}  // namespace shell::platform::win32
