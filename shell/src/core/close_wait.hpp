// What a close request does while the window waits for its page's answer to "may I close?".
// The page is asked by a navigation whose outcome the engine reports with events that no
// document promises (a page hung in script answers nothing at all), so a wait must never keep
// the window open for good: a close request that finds a wait older than kPageAnswerTime with
// no question on screen closes the window. By then the page has either not answered at all or
// let the window go without the engine following; asking it again would wait on the same page.
#pragma once

#include <chrono>

namespace shell::core {

enum class CloseAnswer {
  Ask,    // ask the page (no question is pending)
  Wait,   // a question is on screen or was asked only just now: the request adds nothing
  Close,  // the page never answered: close without it
};

struct CloseWait {
  bool waiting = false;        // the page was asked and has neither let go nor kept the window
  bool question_open = false;  // the page's "leave this page?" is on screen, or about to be
  std::chrono::steady_clock::duration age{};  // since the page was asked
};

inline constexpr std::chrono::seconds kPageAnswerTime{5};

[[nodiscard]] CloseAnswer answer_close_request(const CloseWait& wait) noexcept;

}  // namespace shell::core
