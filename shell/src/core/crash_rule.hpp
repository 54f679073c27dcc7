// What a window does when its page's renderer ends unexpectedly, the same on every platform:
// the page is loaded again once; should it end again before a minute has passed and before
// any other navigation has loaded, the window gives up and shows the shell's page with
// "Reintentar" (core/offline_page.hpp). Only a navigation other than that reload that loads
// successfully re-arms the rule: a navigation that was cancelled, or that ended in an error
// (or in the shell's own page), leaves the page where it was. A redirect is part of the
// navigation it redirects, so a reloaded page that redirects (dashboard to sign-in) does not
// re-arm it.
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
  // A top-level navigation ended: `loaded` when its page loaded, false when it was cancelled,
  // failed, or was replaced by the shell's own page.
  void navigation_completed(std::uint64_t navigation, bool loaded) noexcept;
  // The renderer ended at `now`; a Reload answer expects the caller to reload the page.
  [[nodiscard]] CrashAction renderer_ended(Clock::time_point now) noexcept;

 private:
  std::optional<Clock::time_point> reloaded_at_;  // armed while empty
  bool reload_pending_ = false;                   // the reload has not started yet
  std::optional<std::uint64_t> reload_;           // the reload's navigation
};

}  // namespace shell::core
