// The windows a backend keeps by label: one window a label, and a closing window never takes a
// newer one under the same label with it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/window_table.hpp"

namespace {

struct FakeWindow {
  std::string label;
};

using Table = shell::core::WindowTable<FakeWindow>;

FakeWindow& open(Table& table, const std::string& label) {
  EXPECT_TRUE(table.may_add(label).has_value()) << label;
  return table.add(label, std::make_unique<FakeWindow>(FakeWindow{label}));
}

TEST(WindowTable, ALabelInUseIsRefusedAndFreeAgainOnceItsWindowIsForgotten) {
  Table table;
  FakeWindow& main = open(table, "main");
  open(table, "about");

  const auto again = table.may_add("main");
  ASSERT_FALSE(again.has_value());
  EXPECT_EQ(again.error().message(), "a window with the label `main` already exists");
  EXPECT_EQ(table.labels(), (std::vector<std::string>{"about", "main"}));
  EXPECT_EQ(table.find("main"), &main);
  EXPECT_EQ(table.find("missing"), nullptr);

  table.forget("main", main);
  EXPECT_EQ(table.find("main"), nullptr);
  EXPECT_TRUE(table.may_add("main").has_value());
  EXPECT_EQ(table.labels(), (std::vector<std::string>{"about"}));
}

TEST(WindowTable, AClosingWindowLeavesTheNewerWindowUnderItsLabel) {
  Table table;
  const FakeWindow closing{"main"};  // an earlier window under the label, no longer kept
  FakeWindow& newer = open(table, "main");
  table.forget("main", closing);
  EXPECT_EQ(table.find("main"), &newer);
}

}  // namespace
