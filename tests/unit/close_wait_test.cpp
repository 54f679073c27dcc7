// A close request while the page's answer to an earlier one is awaited: never a wait without
// an end.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "core/close_wait.hpp"

namespace {

using shell::core::answer_close_request;
using shell::core::CloseAnswer;
using shell::core::CloseWait;
using namespace std::chrono_literals;

struct Case {
  std::string name;
  CloseWait wait;
  CloseAnswer expected;
};

class CloseWaitCases : public testing::TestWithParam<Case> {};

TEST_P(CloseWaitCases, Answer) {
  EXPECT_EQ(answer_close_request(GetParam().wait), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Both, CloseWaitCases,
    testing::Values(Case{"NothingPendingAsks", {false, false, 0s}, CloseAnswer::Ask},
                    Case{"AnOldAnsweredWaitAsks", {false, false, 60s}, CloseAnswer::Ask},
                    Case{"JustAskedWaits", {true, false, 1s}, CloseAnswer::Wait},
                    Case{"JustUnderTheAnswerTimeWaits", {true, false, 4999ms}, CloseAnswer::Wait},
                    Case{"NoAnswerInTimeCloses", {true, false, 5s}, CloseAnswer::Close},
                    Case{"QuestionOnScreenWaits", {true, true, 1s}, CloseAnswer::Wait},
                    // The user may take as long as they like to answer.
                    Case{"QuestionOnScreenLongWaits", {true, true, 10min}, CloseAnswer::Wait}),
    [](const testing::TestParamInfo<Case>& c) { return c.param.name; });

}  // namespace
