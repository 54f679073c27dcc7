#include "core/crash_rule.hpp"

namespace shell::core {

void CrashRule::navigation_started(std::uint64_t navigation) noexcept {
  if (reload_pending_) {
    reload_pending_ = false;
    reload_ = navigation;
  }
}

void CrashRule::navigation_completed(std::uint64_t navigation, bool loaded) noexcept {
  // Until the reload has started, a completion belongs to a navigation from before it.
  if (!loaded || reload_pending_ || (reload_ && *reload_ == navigation)) return;
  reloaded_at_.reset();
  reload_.reset();
}

CrashAction CrashRule::renderer_ended(Clock::time_point now) noexcept {
  if (reloaded_at_ && now - *reloaded_at_ < kWindow) return CrashAction::GiveUp;
  reloaded_at_ = now;
  reload_pending_ = true;
  reload_.reset();
  return CrashAction::Reload;
}

}  // namespace shell::core
