/*
 * Counts recoveries in a sliding period. After recoveries at minutes 0 and 1, an end at minute 4
 * gives up, while one at minute 5 drops the first and recovers.
 */
#include "core/browser_exit_rule.hpp"

#include <utility>

namespace shell::core {

BrowserExitAction BrowserExitRule::browser_exited(Clock::time_point now) {
  if (session_ending_) {
    exit_while_ending_ = true;
    return BrowserExitAction::Ignore;
  }
  while (!recoveries_.empty() && now - recoveries_.front() >= kPeriod) recoveries_.pop_front();
  if (recoveries_.size() >= static_cast<std::size_t>(kRecoveries)) {
    return BrowserExitAction::GiveUp;
  }
  recoveries_.push_back(now);
  return BrowserExitAction::Recover;
}

BrowserExitAction BrowserExitRule::session_continues(Clock::time_point now) {
  // Cleared first, or browser_exited below would ignore the exit again.
  session_ending_ = false;
  if (!std::exchange(exit_while_ending_, false)) return BrowserExitAction::Ignore;
  return browser_exited(now);
}

}  // namespace shell::core
