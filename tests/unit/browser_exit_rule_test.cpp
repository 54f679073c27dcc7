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

struct BrowserExit {
  std::chrono::seconds at;
  BrowserExitAction expected;
};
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
  const auto start = BrowserExitRule::Clock::time_point{} + 1h;
  int step = 0;
  for (const auto& s : GetParam().steps) {
    if (const auto* exit = std::get_if<BrowserExit>(&s)) {
      EXPECT_EQ(rule.browser_exited(start + exit->at), exit->expected) << "step " << step;
    } else if (const auto* goes_on = std::get_if<SessionContinues>(&s)) {
      EXPECT_EQ(rule.session_continues(start + goes_on->at), goes_on->expected) << "step " << step;
    } else {
      rule.session_ending();
    }
    ++step;
  }
}

constexpr auto recover = BrowserExitAction::Recover;
constexpr auto give_up = BrowserExitAction::GiveUp;
constexpr auto ignore = BrowserExitAction::Ignore;

INSTANTIATE_TEST_SUITE_P(
    Both, BrowserExitStories,
    testing::Values(
        BrowserExitStory{"FirstExitRecovers", {BrowserExit{0s, recover}}},
        BrowserExitStory{"SecondExitRecovers",
                         {BrowserExit{0s, recover}, BrowserExit{1s, recover}}},
        BrowserExitStory{
            "ThirdExitWithinFiveMinutesGivesUp",
            {BrowserExit{0s, recover}, BrowserExit{60s, recover}, BrowserExit{299s, give_up}}},
        // Five minutes after the first recovery it no longer counts.
        BrowserExitStory{
            "ThirdExitFiveMinutesAfterTheFirstRecovers",
            {BrowserExit{0s, recover}, BrowserExit{60s, recover}, BrowserExit{300s, recover},
             BrowserExit{359s, give_up}, BrowserExit{360s, recover}}},
        BrowserExitStory{"ExitsFarApartAlwaysRecover",
                         {BrowserExit{0s, recover}, BrowserExit{400s, recover},
                          BrowserExit{800s, recover}, BrowserExit{1200s, recover}}},
        // A give-up is not a recovery: it adds nothing to the count.
        BrowserExitStory{"AGiveUpIsNotCounted",
                         {BrowserExit{0s, recover}, BrowserExit{10s, recover},
                          BrowserExit{20s, give_up}, BrowserExit{300s, recover}}},
        BrowserExitStory{"ExitWhileTheSessionEndsIsIgnored",
                         {SessionEnding{}, BrowserExit{0s, ignore}, BrowserExit{1s, ignore}}},
        BrowserExitStory{"ExitWhileEndingDoesNotCount",
                         {BrowserExit{0s, recover}, BrowserExit{1s, recover}, SessionEnding{},
                          BrowserExit{2s, ignore}, SessionContinues{400s, recover}}},
        // The session goes on after all: the web view that ended meanwhile is made again.
        BrowserExitStory{"SessionContinuesAfterAnExitRecovers",
                         {SessionEnding{}, BrowserExit{0s, ignore}, SessionContinues{5s, recover},
                          BrowserExit{6s, recover}, BrowserExit{7s, give_up}}},
        BrowserExitStory{"SessionContinuesWithoutAnExitDoesNothing",
                         {SessionEnding{}, SessionContinues{5s, ignore}, BrowserExit{6s, recover}}},
        BrowserExitStory{"SessionContinuesAfterTwoRecoveriesGivesUp",
                         {BrowserExit{0s, recover}, BrowserExit{1s, recover}, SessionEnding{},
                          BrowserExit{2s, ignore}, SessionContinues{3s, give_up}}},
        BrowserExitStory{"SessionContinuingTwiceRecoversOnce",
                         {SessionEnding{}, BrowserExit{0s, ignore}, SessionContinues{1s, recover},
                          SessionContinues{2s, ignore}}}),
    [](const testing::TestParamInfo<BrowserExitStory>& story) { return story.param.name; });

}  // namespace
