// The rule both backends follow when a page's renderer ends: reload once, give up on a second
// end within a minute unless another navigation has loaded meanwhile.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "core/crash_rule.hpp"

namespace {

using shell::core::CrashAction;
using shell::core::CrashRule;
using namespace std::chrono_literals;

struct Navigate {
  std::uint64_t id;
};
struct Complete {
  std::uint64_t id;
  bool loaded;
};
struct Crash {
  std::chrono::seconds at;
  CrashAction expected;
};
using Step = std::variant<Navigate, Complete, Crash>;

struct Story {
  std::string name;
  std::vector<Step> steps;
};

class CrashRuleStories : public testing::TestWithParam<Story> {};

TEST_P(CrashRuleStories, AnswerEachCrash) {
  CrashRule rule;
  const auto start = CrashRule::Clock::time_point{} + 1h;
  int crash = 0;
  for (const auto& step : GetParam().steps) {
    if (const auto* navigate = std::get_if<Navigate>(&step)) {
      rule.navigation_started(navigate->id);
      continue;
    }
    if (const auto* complete = std::get_if<Complete>(&step)) {
      rule.navigation_completed(complete->id, complete->loaded);
      continue;
    }
    const auto& c = std::get<Crash>(step);
    EXPECT_EQ(rule.renderer_ended(start + c.at), c.expected) << "crash " << crash;
    ++crash;
  }
}

constexpr auto reload = CrashAction::Reload;
constexpr auto give_up = CrashAction::GiveUp;

INSTANTIATE_TEST_SUITE_P(
    Both, CrashRuleStories,
    testing::Values(
        Story{"FirstCrashReloads", {Navigate{1}, Complete{1, true}, Crash{0s, reload}}},
        Story{"SecondCrashOfTheReloadGivesUp",
              {Navigate{1}, Crash{0s, reload}, Navigate{2}, Complete{2, true}, Crash{5s, give_up}}},
        Story{"CrashBeforeTheReloadStartedGivesUp",
              {Navigate{1}, Crash{0s, reload}, Crash{1s, give_up}}},
        // The reload redirects (dashboard to sign-in): the same navigation, still spent.
        Story{"RedirectOfTheReloadDoesNotRearm",
              {Navigate{1}, Crash{0s, reload}, Navigate{2}, Navigate{2}, Navigate{2},
               Complete{2, true}, Crash{5s, give_up}}},
        Story{"GivenUpStaysGivenUpOnTheSamePage",
              {Navigate{1}, Crash{0s, reload}, Navigate{2}, Crash{5s, give_up},
               // the shell's own page in its place
               Navigate{3}, Complete{3, false}, Crash{10s, give_up}}},
        Story{"AnotherNavigationThatLoadsRearms",
              {Navigate{1}, Crash{0s, reload}, Navigate{2}, Complete{2, true}, Navigate{3},
               Complete{3, true}, Crash{5s, reload}, Navigate{4}, Complete{4, true},
               Crash{6s, give_up}}},
        Story{"AStartedNavigationDoesNotRearmBeforeItLoads",
              {Navigate{1}, Crash{0s, reload}, Navigate{2}, Navigate{3}, Crash{5s, give_up}}},
        // The window's policy refused it, or the page stayed: the crashed page is still there.
        Story{"ACancelledNavigationDoesNotRearm",
              {Navigate{1}, Crash{0s, reload}, Navigate{2}, Complete{2, true}, Navigate{3},
               Complete{3, false}, Crash{5s, give_up}}},
        // No network, or the server does not answer: an error page is no page that loaded.
        Story{"AFailedLoadDoesNotRearm",
              {Navigate{1}, Crash{0s, reload}, Navigate{2}, Navigate{3}, Complete{3, false},
               Crash{5s, give_up}}},
        // A load that ended before the crash, reported once the reload was asked for.
        Story{"ALoadEndingBeforeTheReloadStartsDoesNotRearm",
              {Navigate{1}, Crash{0s, reload}, Complete{1, true}, Navigate{2}, Complete{2, true},
               Crash{5s, give_up}}},
        Story{"RetryAfterGivingUpRearms",
              {Navigate{1}, Crash{0s, reload}, Navigate{2}, Crash{5s, give_up}, Navigate{3},
               Complete{3, true}, Crash{7s, reload}}},
        Story{"ACrashAMinuteLaterReloadsAgain",
              {Navigate{1}, Crash{0s, reload}, Navigate{2}, Crash{60s, reload}, Navigate{3},
               Crash{61s, give_up}}},
        Story{"JustUnderAMinuteGivesUp",
              {Navigate{1}, Crash{0s, reload}, Navigate{2}, Crash{59s, give_up}}}),
    [](const testing::TestParamInfo<Story>& story) { return story.param.name; });

}  // namespace
