// How a window closes, the same on every backend. A close request (the title bar's button, the
// keyboard, the window manager) first asks about the window's downloads that are still running,
// then lets the page decide through its "beforeunload" handler; the window goes only once the
// page lets it go, and its downloads are cancelled only then. "Keep downloading" or staying on
// the page leave everything as it was, and the next close request asks again. While a question
// is open, further close requests bring it to the front instead of asking again.
//
// The page is never allowed to keep the window open for good: a close request that finds the
// page asked but silent leaves without it when the engine reports the page's process hung, or
// (for a backend that cannot tell) once kPageAnswerTime has passed since it was asked with no
// question on screen. A page process that ends, or another navigation that overtakes the
// asking, ends the wait: the next close request asks again. Only the close the window asked for
// ends it: a page that closes itself (window.close()) while nobody asked closes nothing.
//
// The rule holds no toolkit type: a backend feeds it what happened and does what it answers.
#pragma once

#include <chrono>
#include <optional>
#include <variant>

namespace shell::core {

inline constexpr std::chrono::seconds kPageAnswerTime{5};

enum class CloseStep {
  Idle,
  AskingAboutDownloads,  // the downloads question is on screen
  AskingThePage,         // the page's "beforeunload" runs; its answer is awaited
  PageQuestion,          // the page's "leave this page?" is on screen, or about to be
  Leaving,               // the window is going: nothing stops it any more
};

struct CloseState {
  CloseStep step = CloseStep::Idle;
  // When the page was asked, for a backend that limits the wait by time.
  std::optional<std::chrono::steady_clock::time_point> asked_at;
};

enum class CloseAction {
  Nothing,            // nothing to do
  PresentQuestion,    // bring the question on screen to the front
  AskAboutDownloads,  // show the downloads question; its answer is DownloadsAnswered
  AskThePage,         // run the page's "beforeunload" (PageAsked or PageAskFailed follow)
  ShowLeaveQuestion,  // this is the close's own "leave this page?": ask it, answer with
                      // LeaveQuestionAnswered; for any other answer the page's dialog is not ours
  Leave,              // cancel the window's downloads, then destroy it
  LeaveUnanswered,    // the same, without the page's answer, which never came
  DropQuestion,       // the page that was asked is gone: close its question, keeping the page
};

namespace close_event {
struct CloseRequested {
  bool downloads_running = false;
  bool page_responsive = true;  // false when the engine reports the page's process hung
  std::chrono::steady_clock::time_point now{};
};
struct DownloadsAnswered {
  bool close = false;  // "close" rather than "keep downloading" (or no answer)
};
// The engine has started asking the page at `at` (a backend that limits the wait by time).
struct PageAsked {
  std::chrono::steady_clock::time_point at{};
};
struct PageAskFailed {};        // the engine refused to ask the page: nothing will answer
struct LeaveQuestionOpened {};  // the engine raised a "leave this page?" dialog
struct LeaveQuestionAnswered {
  bool leave = false;  // "leave" rather than "stay" (or no answer)
};
struct PageLetGo {};  // the engine says the page may close
struct PageKept {};   // the engine says the page kept the window, without our question
struct PageGone {};   // the page's process ended
struct Overtaken {};  // another navigation started while the page was asked
}  // namespace close_event

using CloseEvent =
    std::variant<close_event::CloseRequested, close_event::DownloadsAnswered,
                 close_event::PageAsked, close_event::PageAskFailed,
                 close_event::LeaveQuestionOpened, close_event::LeaveQuestionAnswered,
                 close_event::PageLetGo, close_event::PageKept, close_event::PageGone,
                 close_event::Overtaken>;

struct CloseOutcome {
  CloseState state;
  CloseAction action = CloseAction::Nothing;
};

[[nodiscard]] CloseOutcome next_close_step(const CloseState& state,
                                           const CloseEvent& event) noexcept;

// The state of one window's closing, stepped by the events fed to it.
class CloseRule {
 public:
  CloseAction on(const CloseEvent& event) noexcept {
    auto [state, action] = next_close_step(state_, event);
    state_ = state;
    return action;
  }
  [[nodiscard]] CloseStep step() const noexcept { return state_.step; }

 private:
  CloseState state_;
};

}  // namespace shell::core
