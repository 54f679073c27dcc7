// What a window does when the web engine's browser process ends under it, the same decision
// whichever backend asks. The engine documents that its web views are then closed for good and
// that a new one must be made: the window does so, at most twice in five minutes (a runtime
// updating itself, or a rare crash); a third end within that time gives up with the fatal
// report, since a browser process that keeps ending will not come back by being made again.
// While the session is ending (the system asked whether it may log off or shut down) the
// browser process ends with it: that is no failure and needs no new web view; should the
// session go on after all, the web view that ended meanwhile is made again then.
#pragma once

#include <chrono>
#include <deque>

namespace shell::core {

enum class BrowserExitAction {
  Recover,  // make a new web view in the same window, on the address it was on
  GiveUp,   // the fatal report: the window cannot show pages any more
  Ignore,   // nothing now: the session is ending
};

class BrowserExitRule {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int kRecoveries = 2;
  static constexpr auto kPeriod = std::chrono::minutes(5);

  // The browser process ended at `now`; a Recover answer expects the caller to recover.
  [[nodiscard]] BrowserExitAction browser_exited(Clock::time_point now);
  // The system asked whether the session may end (log off, shut down, restart).
  void session_ending() noexcept { session_ending_ = true; }
  // The session goes on after all: the answer for a browser exit that came while it was
  // ending (Ignore when none did).
  [[nodiscard]] BrowserExitAction session_continues(Clock::time_point now);

 private:
  std::deque<Clock::time_point> recoveries_;  // within the last period, oldest first
  bool session_ending_ = false;
  bool exit_while_ending_ = false;
};

}  // namespace shell::core
