#include "core/close_rule.hpp"

namespace shell::core {
namespace {

using namespace close_event;

constexpr bool page_asked(CloseStep step) noexcept {
  return step == CloseStep::AskingThePage || step == CloseStep::PageQuestion;
}

struct Step {
  const CloseState& state;

  CloseOutcome stay(CloseAction action = CloseAction::Nothing) const { return {state, action}; }
  static CloseOutcome go(CloseStep step, CloseAction action = CloseAction::Nothing) {
    return {CloseState{step, std::nullopt}, action};
  }
  // The wait for the page ends without it: the next close request asks again. A question of
  // ours still on screen is closed.
  CloseOutcome reset() const {
    if (!page_asked(state.step)) return stay();
    return go(CloseStep::Idle, state.step == CloseStep::PageQuestion ? CloseAction::DropQuestion
                                                                     : CloseAction::Nothing);
  }

  CloseOutcome operator()(const CloseRequested& request) const {
    switch (state.step) {
      case CloseStep::Leaving:
        return stay();
      case CloseStep::AskingAboutDownloads:
      case CloseStep::PageQuestion:
        // The user may take as long as they like to answer.
        return stay(CloseAction::PresentQuestion);
      case CloseStep::AskingThePage: {
        // A page hung in its handler, or silent past the answer time, loses its say; asking
        // it again would wait on the same page.
        const bool silent = state.asked_at && request.now - *state.asked_at >= kPageAnswerTime;
        if (!request.page_responsive || silent) {
          return go(CloseStep::Leaving, CloseAction::LeaveUnanswered);
        }
        return stay();
      }
      case CloseStep::Idle:
        break;
    }
    if (request.downloads_running) {
      return go(CloseStep::AskingAboutDownloads, CloseAction::AskAboutDownloads);
    }
    return go(CloseStep::AskingThePage, CloseAction::AskThePage);
  }

  CloseOutcome operator()(const DownloadsAnswered& answer) const {
    if (state.step != CloseStep::AskingAboutDownloads) return stay();
    // The page has the last word; the downloads are cancelled only once it lets the window go.
    if (answer.close) return go(CloseStep::AskingThePage, CloseAction::AskThePage);
    return go(CloseStep::Idle);
  }

  CloseOutcome operator()(const PageAsked& asked) const {
    if (state.step != CloseStep::AskingThePage) return stay();
    return {CloseState{state.step, asked.at}, CloseAction::Nothing};
  }

  CloseOutcome operator()(const PageAskFailed&) const {
    // Nothing will answer: the window closes as it would without a page.
    if (state.step != CloseStep::AskingThePage) return stay();
    return go(CloseStep::Leaving, CloseAction::Leave);
  }

  CloseOutcome operator()(const LeaveQuestionOpened&) const {
    // Only a question raised by our asking is ours; any other is the page's own navigation's.
    if (state.step != CloseStep::AskingThePage) return stay();
    return {CloseState{CloseStep::PageQuestion, state.asked_at}, CloseAction::ShowLeaveQuestion};
  }

  CloseOutcome operator()(const LeaveQuestionAnswered& answer) const {
    if (state.step != CloseStep::PageQuestion) return stay();
    // "Leave": the engine lets the page go next, and PageLetGo follows.
    if (answer.leave) return {CloseState{CloseStep::AskingThePage, state.asked_at}};
    return go(CloseStep::Idle);
  }

  CloseOutcome operator()(const PageLetGo&) const {
    // Only the close the window asked for ends it.
    if (!page_asked(state.step)) return stay();
    return go(CloseStep::Leaving, CloseAction::Leave);
  }

  CloseOutcome operator()(const PageKept&) const { return reset(); }
  CloseOutcome operator()(const PageGone&) const { return reset(); }
  CloseOutcome operator()(const Overtaken&) const { return reset(); }
};

}  // namespace

CloseOutcome next_close_step(const CloseState& state, const CloseEvent& event) noexcept {
  return std::visit(Step{state}, event);
}

}  // namespace shell::core
