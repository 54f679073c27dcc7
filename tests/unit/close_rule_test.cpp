// How a window closes on every backend: downloads first, then the page, one question at a time,
// and never a wait without an end.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "core/close_rule.hpp"

namespace {

using shell::core::CloseAction;
using shell::core::CloseEvent;
using shell::core::CloseRule;
using shell::core::CloseStep;
namespace ev = shell::core::close_event;
using namespace std::chrono_literals;

// Replays sequences of close events against the rule that decides how a window closes. Each story
// feeds its events in order to one fresh rule, compares the action returned for each, and finally
// compares the step the rule has reached. The helpers and constants below build the events, so
// that a story reads as a dialogue between the window, the user and the page. Times are offsets
// from this fixed start, which lets a story cover an hour without waiting.
const auto kStart = std::chrono::steady_clock::time_point{} + 1h;

struct CloseRuleStep {
  CloseEvent event;
  CloseAction expected;
};

struct CloseStory {
  std::string name;
  std::vector<CloseRuleStep> steps;
  // The step expected after the last event, which the actions alone may not reveal:
  // PresentQuestion, for instance, is returned both while the downloads question is open and while
  // the leave question is.
  CloseStep ends_in;
  // GoogleTest finds this friend through the argument's type and prints the story's name in place
  // of a dump of the object's bytes.
  friend void PrintTo(const CloseStory& story, std::ostream* out) { *out << story.name; }
};

// A close request `at` after the start.
CloseEvent request(std::chrono::milliseconds at = 0ms, bool downloads = false,
                   bool responsive = true) {
  // Downloads in progress put their question before the page's. Responsiveness matters only once
  // the page has been asked and no question of its own is on screen.
  return ev::CloseRequested{downloads, responsive, kStart + at};
}
CloseEvent with_downloads() {
  return request(0ms, true);
}
CloseEvent hung_page() {
  // The first request from a hung page still asks it; only a second one, while the answer is
  // awaited, leaves without it.
  return request(0ms, false, false);
}
CloseEvent asked(std::chrono::milliseconds at = 0ms) {
  // Starts the page's answer time of five seconds. Until this event arrives no time is counted, so
  // a request an hour after the first still waits in RequestWhileThePageAnswersWaits. With the
  // page asked at 1s, a request at 5999ms waits and one at 6s leaves.
  return ev::PageAsked{kStart + at};
}

class CloseStories : public testing::TestWithParam<CloseStory> {};

TEST_P(CloseStories, AnswerEachStep) {
  CloseRule rule;
  int step = 0;
  for (const auto& s : GetParam().steps) {
    // A mismatch does not stop the story, and the rule carries its state on, so one wrong step can
    // make later ones fail as well; look at the lowest step number first.
    EXPECT_EQ(rule.on(s.event), s.expected) << "step " << step;
    ++step;
  }
  EXPECT_EQ(rule.step(), GetParam().ends_in);
}

constexpr auto kNothing = CloseAction::Nothing;
constexpr auto kPresent = CloseAction::PresentQuestion;
constexpr auto kAskDownloads = CloseAction::AskAboutDownloads;
constexpr auto kAskPage = CloseAction::AskThePage;
constexpr auto kShowLeave = CloseAction::ShowLeaveQuestion;
constexpr auto kLeave = CloseAction::Leave;
// Expected when a request finds the page hung or out of time, whereas kLeave follows a page that
// let go or could not be asked.
constexpr auto kLeaveUnanswered = CloseAction::LeaveUnanswered;
// Expected only when the leave question is open as the page goes or the close is overtaken; with
// no such question open, the same events give kNothing.
constexpr auto kDrop = CloseAction::DropQuestion;

const CloseEvent kDownloadsClose = ev::DownloadsAnswered{true};
const CloseEvent kDownloadsKeep = ev::DownloadsAnswered{false};
const CloseEvent kQuestion = ev::LeaveQuestionOpened{};
// Does not close the window by itself: the rule answers kNothing and leaves when kLetGo follows.
// If that never comes, a later request past the answer time ends the wait.
const CloseEvent kLeavePage = ev::LeaveQuestionAnswered{true};
const CloseEvent kStay = ev::LeaveQuestionAnswered{false};
// Closes the window only while the page's answer to a close request is awaited. Before a request,
// during the downloads question, or after the user chose to stay, it must give kNothing, or a page
// could close the window by itself.
const CloseEvent kLetGo = ev::PageLetGo{};

// In AnswerTimeCountsFromAskingThePage the request comes at 0s but the page is asked at 60s, after
// the downloads question. A request at 64s is four seconds into the wait and gets kNothing; one at
// 65s reaches the five seconds and leaves. The stories with PageGone, Overtaken and PageKept check
// that the pending close is forgotten: a late kLetGo does nothing, and the next request asks the
// page afresh. Story names become test names, so they must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    AllBackends, CloseStories,
    testing::Values(
        // Main paths.
        CloseStory{"PageWithoutHandlerLeaves",
                   {{request(), kAskPage}, {kLetGo, kLeave}},
                   CloseStep::Leaving},
        CloseStory{
            "DownloadsCloseThenPageLetsGo",
            {{with_downloads(), kAskDownloads}, {kDownloadsClose, kAskPage}, {kLetGo, kLeave}},
            CloseStep::Leaving},
        CloseStory{"KeepDownloadingKeepsTheWindowAndAsksAgain",
                   {{with_downloads(), kAskDownloads},
                    {kDownloadsKeep, kNothing},
                    {kLetGo, kNothing},
                    {with_downloads(), kAskDownloads}},
                   CloseStep::AskingAboutDownloads},
        CloseStory{"PageQuestionLeave",
                   {{request(), kAskPage},
                    {kQuestion, kShowLeave},
                    {kLeavePage, kNothing},
                    {kLetGo, kLeave}},
                   CloseStep::Leaving},
        CloseStory{"StayThenCloseAgainAsksAgain",
                   {{request(), kAskPage},
                    {kQuestion, kShowLeave},
                    {kStay, kNothing},
                    {kLetGo, kNothing},
                    {request(), kAskPage},
                    {kQuestion, kShowLeave}},
                   CloseStep::PageQuestion},
        // One question at a time: later requests bring it forward.
        CloseStory{"SecondRequestWhileDownloadsAskedPresents",
                   {{with_downloads(), kAskDownloads},
                    {with_downloads(), kPresent},
                    {request(1h), kPresent}},
                   CloseStep::AskingAboutDownloads},
        CloseStory{"SecondRequestWhileLeaveQuestionOpenPresentsForAnyTime",
                   {{request(), kAskPage},
                    {asked(), kNothing},
                    {kQuestion, kShowLeave},
                    {request(1s), kPresent},
                    {request(10min, false, false), kPresent}},
                   CloseStep::PageQuestion},
        CloseStory{"RequestWhileThePageAnswersWaits",
                   {{request(), kAskPage}, {request(), kNothing}, {request(1h), kNothing}},
                   CloseStep::AskingThePage},
        CloseStory{"RequestWhileLeavingDoesNothing",
                   {{request(), kAskPage},
                    {kLetGo, kLeave},
                    {request(), kNothing},
                    {hung_page(), kNothing},
                    {kLetGo, kNothing}},
                   CloseStep::Leaving},
        // A hung page loses its say.
        CloseStory{"HungPageLeavesWithoutItsAnswer",
                   {{request(), kAskPage}, {hung_page(), kLeaveUnanswered}},
                   CloseStep::Leaving},
        CloseStory{"HungPageStillAskedFirst", {{hung_page(), kAskPage}}, CloseStep::AskingThePage},
        CloseStory{"SilentPageWaitsJustUnderTheAnswerTime",
                   {{request(), kAskPage}, {asked(1s), kNothing}, {request(5999ms), kNothing}},
                   CloseStep::AskingThePage},
        CloseStory{"SilentPageLeavesAtTheAnswerTime",
                   {{request(), kAskPage}, {asked(1s), kNothing}, {request(6s), kLeaveUnanswered}},
                   CloseStep::Leaving},
        // Counted from when the page was asked, not from the request before the downloads.
        CloseStory{"AnswerTimeCountsFromAskingThePage",
                   {{with_downloads(), kAskDownloads},
                    {kDownloadsClose, kAskPage},
                    {asked(1min), kNothing},
                    {request(1min + 4s), kNothing},
                    {request(1min + 5s), kLeaveUnanswered}},
                   CloseStep::Leaving},
        // "Leave" answered, but the engine never follows.
        CloseStory{"LeaveAnsweredButNoLetGoEndsByTime",
                   {{request(), kAskPage},
                    {asked(), kNothing},
                    {kQuestion, kShowLeave},
                    {kLeavePage, kNothing},
                    {request(1min), kLeaveUnanswered}},
                   CloseStep::Leaving},
        // Errors.
        CloseStory{"PageCouldNotBeAskedLeaves",
                   {{request(), kAskPage}, {ev::PageAskFailed{}, kLeave}},
                   CloseStep::Leaving},
        CloseStory{"AskFailedWhenNotAskingDoesNothing",
                   {{ev::PageAskFailed{}, kNothing},
                    {with_downloads(), kAskDownloads},
                    {ev::PageAskFailed{}, kNothing}},
                   CloseStep::AskingAboutDownloads},
        // The page's own window.close() or dialogs, with no close asked for.
        CloseStory{"PagesOwnCloseDoesNotClose",
                   {{kLetGo, kNothing}, {with_downloads(), kAskDownloads}, {kLetGo, kNothing}},
                   CloseStep::AskingAboutDownloads},
        CloseStory{"PagesOwnLeaveQuestionIsNotOurs",
                   {{kQuestion, kNothing},
                    {kStay, kNothing},
                    {kLeavePage, kNothing},
                    {request(), kAskPage}},
                   CloseStep::AskingThePage},
        CloseStory{"SecondLeaveQuestionWhileOneIsOpenIsNotOurs",
                   {{request(), kAskPage}, {kQuestion, kShowLeave}, {kQuestion, kNothing}},
                   CloseStep::PageQuestion},
        // The wait ends when the page goes or is overtaken; the next request asks again.
        CloseStory{"PageGoneWhileAskedAsksAgain",
                   {{request(), kAskPage},
                    {asked(), kNothing},
                    {ev::PageGone{}, kNothing},
                    {kLetGo, kNothing},
                    {request(1h), kAskPage}},
                   CloseStep::AskingThePage},
        CloseStory{"PageGoneWithItsQuestionOpenDropsIt",
                   {{request(), kAskPage},
                    {kQuestion, kShowLeave},
                    {ev::PageGone{}, kDrop},
                    {kLeavePage, kNothing},
                    {kLetGo, kNothing},
                    {request(), kAskPage}},
                   CloseStep::AskingThePage},
        CloseStory{
            "PageGoneKeepsTheDownloadsQuestion",
            {{with_downloads(), kAskDownloads}, {ev::PageGone{}, kNothing}, {request(), kPresent}},
            CloseStep::AskingAboutDownloads},
        CloseStory{"OvertakenAsksAgain",
                   {{request(), kAskPage},
                    {ev::Overtaken{}, kNothing},
                    {kLetGo, kNothing},
                    {request(), kAskPage}},
                   CloseStep::AskingThePage},
        CloseStory{"OvertakenWithQuestionOpenDropsIt",
                   {{request(), kAskPage},
                    {kQuestion, kShowLeave},
                    {ev::Overtaken{}, kDrop},
                    {request(), kAskPage}},
                   CloseStep::AskingThePage},
        CloseStory{"PageKeptTheWindowAsksAgain",
                   {{request(), kAskPage},
                    {ev::PageKept{}, kNothing},
                    {kLetGo, kNothing},
                    {request(), kAskPage}},
                   CloseStep::AskingThePage}),
    [](const testing::TestParamInfo<CloseStory>& story) { return story.param.name; });

}  // namespace
