// The window's zoom steps and the backends' action tables (core/shortcuts.hpp).
#include <gtest/gtest.h>

#include <cstddef>
#include <utility>

#include "core/shortcuts.hpp"

namespace {

// Each zoom row gives a starting factor and the factors expected one step in and one step out, and
// a single parameterised test runs both functions on it. The action table needs no rows: a
// shuffled list goes in, and a loop checks every slot.
struct ZoomStep {
  double from;
  double in;
  double out;
};

class ZoomSteps : public testing::TestWithParam<ZoomStep> {};

TEST_P(ZoomSteps, GoToTheNextLevelAndStayWithinTheRange) {
  const auto& step = GetParam();
  EXPECT_DOUBLE_EQ(shell::core::zoom_in(step.from), step.in);
  EXPECT_DOUBLE_EQ(shell::core::zoom_out(step.from), step.out);
}

INSTANTIATE_TEST_SUITE_P(Levels, ZoomSteps,
                         testing::Values(ZoomStep{1.0, 1.1, 0.9}, ZoomStep{1.05, 1.1, 1.0},
                                         ZoomStep{3.0, 3.0, 2.5}, ZoomStep{0.3, 0.5, 0.3},
                                         ZoomStep{7.0, 3.0, 3.0}, ZoomStep{0.1, 0.3, 0.3}));

// A backend's handlers land at their actions' indexes whatever order the table lists them in.
TEST(ActionTable, PutsEachHandlerAtItsAction) {
  using shell::core::Action;
  // Each value is the index expected for its action.
  constexpr auto table = shell::core::action_table<int>({
      {Action::Find, 8},
      {Action::Print, 7},
      {Action::Reload, 0},
      {Action::ZoomReset, 6},
      {Action::Back, 2},
      {Action::ZoomOut, 5},
      {Action::ReloadBypassingCache, 1},
      {Action::ZoomIn, 4},
      {Action::Forward, 3},
  });
  for (std::size_t index = 0; index < shell::core::kActionCount; ++index) {
    EXPECT_EQ(table[index], static_cast<int>(index));
  }
}

}  // namespace
