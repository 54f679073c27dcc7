// The rule both backends follow when the engine's browser process ends: a new web view at most
// twice in five minutes, then the fatal report; nothing while the session is ending.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <variant>
#include <vector>

#include "core/browser_exit_rule.hpp"

namespace {

using shell::core::BrowserExitAction;
using shell::core::BrowserExitRule;
using namespace std::chrono_literals;

// Replays short histories of browser process exits against the rule that decides whether to
// recover, give up or ignore. Each story is a list of steps run in order on one fresh rule, so the
// answer to a step depends on the steps before it. Times are offsets from a fixed start and no
// real clock is read, which lets minutes pass without waiting.
struct BrowserExit {
  std::chrono::seconds at;
  BrowserExitAction expected;
};
// Carries no time and no expected answer, since the test checks nothing when the session starts to
// end.
struct SessionEnding {};
struct SessionContinues {
  std::chrono::seconds at;
  BrowserExitAction expected;
};
using BrowserExitStep = std::variant<BrowserExit, SessionEnding, SessionContinues>;

struct BrowserExitStory {
  std::string name;
  std::vector<BrowserExitStep> steps;
};

class BrowserExitStories : public testing::TestWithParam<BrowserExitStory> {};

TEST_P(BrowserExitStories, AnswerEachStep) {
  BrowserExitRule rule;
  // Step times are added to this base, so 299s in a story means 299 seconds after the start, not
  // after the previous step.
  const auto start = BrowserExitRule::Clock::time_point{} + 1h;
  int step = 0;
  for (const auto& s : GetParam().steps) {
    if (const auto* exit = std::get_if<BrowserExit>(&s)) {
      EXPECT_EQ(rule.browser_exited(start + exit->at), exit->expected) << "step " << step;
    } else if (const auto* goes_on = std::get_if<SessionContinues>(&s)) {
      EXPECT_EQ(rule.session_continues(start + goes_on->at), goes_on->expected) << "step " << step;
    } else {
      // Reached for SessionEnding only because it is the one alternative left; a new kind of step
      // needs its own branch above or it would land here unnoticed.
      rule.session_ending();
    }
    // Counts steps of every kind, so the number in a failure message is the zero-based position in
    // the story's list.
    ++step;
  }
}

constexpr auto kRecover = BrowserExitAction::Recover;
constexpr auto kGiveUp = BrowserExitAction::GiveUp;
constexpr auto kIgnore = BrowserExitAction::Ignore;

// In ThirdExitFiveMinutesAfterTheFirstRecovers, the recovery at 0s is exactly 300s old at 300s and
// has dropped out, leaving only the one at 60s. At 359s that one is 299s old and still counts
// beside the one at 300s, so the rule gives up; at 360s it drops out too. A recovery made when the
// session continues counts like any other: after those at 5s and 6s, the exit at 7s gives up.
INSTANTIATE_TEST_SUITE_P(
    Both, BrowserExitStories,
    testing::Values(
        BrowserExitStory{"FirstExitRecovers", {BrowserExit{0s, kRecover}}},
        BrowserExitStory{"SecondExitRecovers",
                         {BrowserExit{0s, kRecover}, BrowserExit{1s, kRecover}}},
        BrowserExitStory{
            "ThirdExitWithinFiveMinutesGivesUp",
            {BrowserExit{0s, kRecover}, BrowserExit{60s, kRecover}, BrowserExit{299s, kGiveUp}}},
        // Five minutes after the first recovery it no longer counts.
        BrowserExitStory{
            "ThirdExitFiveMinutesAfterTheFirstRecovers",
            {BrowserExit{0s, kRecover}, BrowserExit{60s, kRecover}, BrowserExit{300s, kRecover},
             BrowserExit{359s, kGiveUp}, BrowserExit{360s, kRecover}}},
        BrowserExitStory{"ExitsFarApartAlwaysRecover",
                         {BrowserExit{0s, kRecover}, BrowserExit{400s, kRecover},
                          BrowserExit{800s, kRecover}, BrowserExit{1200s, kRecover}}},
        // A give-up is not a recovery: it adds nothing to the count.
        BrowserExitStory{"AGiveUpIsNotCounted",
                         {BrowserExit{0s, kRecover}, BrowserExit{10s, kRecover},
                          BrowserExit{20s, kGiveUp}, BrowserExit{300s, kRecover}}},
        BrowserExitStory{"ExitWhileTheSessionEndsIsIgnored",
                         {SessionEnding{}, BrowserExit{0s, kIgnore}, BrowserExit{1s, kIgnore}}},
        BrowserExitStory{"ExitWhileEndingDoesNotCount",
                         {BrowserExit{0s, kRecover}, BrowserExit{1s, kRecover}, SessionEnding{},
                          BrowserExit{2s, kIgnore}, SessionContinues{400s, kRecover}}},
        // The session goes on after all: the web view that ended meanwhile is made again.
        BrowserExitStory{"SessionContinuesAfterAnExitRecovers",
                         {SessionEnding{}, BrowserExit{0s, kIgnore}, SessionContinues{5s, kRecover},
                          BrowserExit{6s, kRecover}, BrowserExit{7s, kGiveUp}}},
        BrowserExitStory{
            "SessionContinuesWithoutAnExitDoesNothing",
            {SessionEnding{}, SessionContinues{5s, kIgnore}, BrowserExit{6s, kRecover}}},
        BrowserExitStory{"SessionContinuesAfterTwoRecoveriesGivesUp",
                         {BrowserExit{0s, kRecover}, BrowserExit{1s, kRecover}, SessionEnding{},
                          BrowserExit{2s, kIgnore}, SessionContinues{3s, kGiveUp}}},
        BrowserExitStory{"SessionContinuingTwiceRecoversOnce",
                         {SessionEnding{}, BrowserExit{0s, kIgnore}, SessionContinues{1s, kRecover},
                          SessionContinues{2s, kIgnore}}}),
    [](const testing::TestParamInfo<BrowserExitStory>& story) { return story.param.name; });

}  // namespace
