// The program's loop ends when the last window of the backend's table is gone, once, unless the
// application keeps running without windows; a window that is not the table's ends nothing.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/common_backend.hpp"

namespace {

class LastWindowBackend;

class LastWindowWindow {
 public:
  explicit LastWindowWindow(std::string label) : label_(std::move(label)) {}
  static shell::Result<std::unique_ptr<LastWindowWindow>> create(LastWindowBackend&,
                                                                 shell::platform::WindowSpec spec) {
    return std::make_unique<LastWindowWindow>(spec.label);
  }
  [[nodiscard]] const std::string& label() const noexcept { return label_; }

 private:
  std::string label_;
};

class LastWindowBridge {
 public:
  explicit LastWindowBridge(LastWindowBackend&) {}
  LastWindowBridge& bridge() { return *this; }
  void add_command(std::string_view, std::string_view, shell::bridge::Handler) {}
};

class LastWindowBackend final
    : public shell::platform::CommonBackend<LastWindowBackend, LastWindowWindow, LastWindowBridge> {
 public:
  explicit LastWindowBackend(const shell::Context& context) : CommonBackend(context) {
    open_page_bridge();
  }
  ~LastWindowBackend() override { close_windows_and_bridge(); }
  LastWindowBackend(const LastWindowBackend&) = delete;
  LastWindowBackend& operator=(const LastWindowBackend&) = delete;

  int run(shell::platform::LoopCallbacks callbacks) override {
    on_last_window_gone(std::move(callbacks.keep_running_without_windows));
    return 0;
  }
  void exit(int) override {}

  int loop_ends = 0;
  int keep_running_asked = 0;

 private:
  friend CommonBackend;
  [[nodiscard]] static shell::Result<void> prepare_engine() { return {}; }
  static void show(LastWindowWindow&) {}
  void end_loop() { ++loop_ends; }
};

struct Open {
  std::string label;
};
struct Close {
  std::string label;
};
// A window under a label that is not the one the table keeps (an earlier window that closes
// late).
struct CloseStale {
  std::string label;
};
using LastWindowStep = std::variant<Open, Close, CloseStale>;

struct LastWindowCase {
  std::string name;
  bool keep_running;
  std::vector<LastWindowStep> steps;
  int loop_ends;
  int keep_running_asked;
  friend void PrintTo(const LastWindowCase& c, std::ostream* out) { *out << c.name; }
};

class LastWindowCases : public testing::TestWithParam<LastWindowCase> {};

TEST_P(LastWindowCases, LoopEnds) {
  const shell::Context context;
  LastWindowBackend backend(context);
  const auto& c = GetParam();
  shell::platform::LoopCallbacks callbacks;
  callbacks.keep_running_without_windows = [&] {
    ++backend.keep_running_asked;
    return c.keep_running;
  };
  (void)backend.run(std::move(callbacks));
  for (const auto& step : c.steps) {
    if (const auto* open = std::get_if<Open>(&step)) {
      shell::platform::WindowSpec spec;
      spec.label = open->label;
      ASSERT_TRUE(backend.create_window(std::move(spec)).has_value()) << open->label;
    } else if (const auto* close = std::get_if<Close>(&step)) {
      const auto* window = backend.find_window(close->label);
      ASSERT_NE(window, nullptr) << close->label;
      backend.forget_window(*window);
    } else {
      backend.forget_window(LastWindowWindow(std::get<CloseStale>(step).label));
    }
  }
  EXPECT_EQ(backend.loop_ends, c.loop_ends);
  EXPECT_EQ(backend.keep_running_asked, c.keep_running_asked);
}

INSTANTIATE_TEST_SUITE_P(
    Both, LastWindowCases,
    testing::Values(
        LastWindowCase{"TheOnlyWindowEndsTheLoop", false, {Open{"main"}, Close{"main"}}, 1, 1},
        LastWindowCase{
            "AWindowLeftKeepsTheLoop", false, {Open{"main"}, Open{"about"}, Close{"main"}}, 0, 0},
        LastWindowCase{"TheLastOfTwoEndsTheLoop",
                       false,
                       {Open{"main"}, Open{"about"}, Close{"about"}, Close{"main"}},
                       1,
                       1},
        LastWindowCase{"TheApplicationKeepsRunning", true, {Open{"main"}, Close{"main"}}, 0, 1},
        LastWindowCase{"KeptRunningThenANewWindowAsksAgain",
                       true,
                       {Open{"main"}, Close{"main"}, Open{"main"}, Close{"main"}},
                       0,
                       2},
        LastWindowCase{"AStaleWindowEndsNothing",
                       false,
                       {Open{"main"}, CloseStale{"main"}, CloseStale{"gone"}},
                       0,
                       0},
        LastWindowCase{"NoWindowAtAllEndsNothing", false, {CloseStale{"main"}}, 0, 0}),
    [](const testing::TestParamInfo<LastWindowCase>& c) { return c.param.name; });

}  // namespace
