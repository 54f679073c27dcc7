// What a window does when its page's renderer ends unexpectedly, the same on every platform:
// the page is loaded again once; should it end again before a minute has passed and before
// any other navigation has started, the window gives up (Linux shows its page with
// "Reintentar", Windows leaves the engine's error page). A navigation other than that reload
// re-arms the rule; a redirect is part of the navigation it redirects, so a reloaded page
// that redirects (dashboard to sign-in) does not re-arm it.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace shell::core {

enum class CrashAction { Reload, GiveUp };

class CrashRule {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr auto kWindow = std::chrono::minutes(1);

  // A top-level navigation started. `navigation` names it: the same value for each of its
  // redirects, a different one for every other navigation.
  void navigation_started(std::uint64_t navigation) noexcept;
  // The renderer ended at `now`; a Reload answer expects the caller to reload the page.
  [[nodiscard]] CrashAction renderer_ended(Clock::time_point now) noexcept;

 private:
  std::optional<Clock::time_point> reloaded_at_;  // armed while empty
  bool reload_pending_ = false;                   // the reload has not started yet
  std::optional<std::uint64_t> reload_;           // the reload's navigation
};

}  // namespace shell::core
