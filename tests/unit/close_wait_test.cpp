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

struct CloseWaitCase {
  std::string name;
  CloseWait wait;
  CloseAnswer expected;
};

class CloseWaitCases : public testing::TestWithParam<CloseWaitCase> {};

TEST_P(CloseWaitCases, Answer) {
  EXPECT_EQ(answer_close_request(GetParam().wait), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Both, CloseWaitCases,
    testing::Values(
        CloseWaitCase{"NothingPendingAsks", {false, false, 0s}, CloseAnswer::Ask},
        CloseWaitCase{"AnOldAnsweredWaitAsks", {false, false, 60s}, CloseAnswer::Ask},
        CloseWaitCase{"JustAskedWaits", {true, false, 1s}, CloseAnswer::Wait},
        CloseWaitCase{"JustUnderTheAnswerTimeWaits", {true, false, 4999ms}, CloseAnswer::Wait},
        CloseWaitCase{"NoAnswerInTimeCloses", {true, false, 5s}, CloseAnswer::Close},
        CloseWaitCase{"QuestionOnScreenWaits", {true, true, 1s}, CloseAnswer::Wait},
        // The user may take as long as they like to answer.
        CloseWaitCase{"QuestionOnScreenLongWaits", {true, true, 10min}, CloseAnswer::Wait}),
    [](const testing::TestParamInfo<CloseWaitCase>& c) { return c.param.name; });

}  // namespace
