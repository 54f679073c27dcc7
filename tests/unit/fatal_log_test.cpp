// The fatal-error log: one line an entry with time, version, runtime and report, in the
// folder it is given, and bounded in size; and the reports of exceptions at C boundaries.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "core/boundary.hpp"
#include "shell/fatal.hpp"

namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class FatalLog : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("fatal-log-test-" + std::to_string(getpid())) / "state" /
              "es.vornak.desktop";
    fs::remove_all(folder_.parent_path().parent_path());
    shell::set_fatal_log(folder_.string(), "1.2.3");
    shell::set_fatal_runtime_version("");
  }
  void TearDown() override {
    shell::set_fatal_log({}, "");
    fs::remove_all(folder_.parent_path().parent_path());
  }
  fs::path file() const { return folder_ / shell::kFatalLogName; }
  fs::path folder_;
};

TEST_F(FatalLog, AppendsOneLineAnEntryInAFolderItMakes) {
  shell::log_fatal_report("no runtime\nsecond line");
  shell::set_fatal_runtime_version("138.0.3351.48");
  shell::log_fatal_report("engine ended");
  const std::string text = read(file());
  const auto first_end = text.find('\n');
  ASSERT_NE(first_end, std::string::npos);
  const std::string first = text.substr(0, first_end);
  const std::string second = text.substr(first_end + 1);
  // "2026-12-16T01:02:03Z version ..."
  ASSERT_GE(first.size(), 21u);
  EXPECT_EQ(first[4], '-');
  EXPECT_EQ(first[10], 'T');
  EXPECT_EQ(first[19], 'Z');
  EXPECT_EQ(first.substr(21), "version 1.2.3 runtime none found: no runtime second line");
  EXPECT_EQ(second.substr(21), "version 1.2.3 runtime 138.0.3351.48: engine ended\n");
}

TEST_F(FatalLog, StartsAnewPastItsLimitKeepingThePreviousOne) {
  const std::string report(1000, 'x');
  while (!fs::exists(file()) || fs::file_size(file()) < shell::kFatalLogLimit) {
    shell::log_fatal_report(report);
  }
  const auto full = fs::file_size(file());
  shell::log_fatal_report("after the limit");
  EXPECT_EQ(fs::file_size(folder_ / shell::kFatalLogPrevious), full);
  EXPECT_NE(read(file()).find("after the limit"), std::string::npos);
  EXPECT_LT(fs::file_size(file()), 200u);
  // And again: the older one is replaced, never a third file.
  while (fs::file_size(file()) < shell::kFatalLogLimit) shell::log_fatal_report(report);
  shell::log_fatal_report("again");
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder_)) ++files;
  EXPECT_EQ(files, 2u);
}

TEST_F(FatalLog, WithoutAFolderNothingIsWritten) {
  shell::set_fatal_log({}, "1.2.3");
  shell::log_fatal_report("lost");
  EXPECT_FALSE(fs::exists(folder_));
}

TEST_F(FatalLog, AnUnwritableFolderIsSkipped) {
  fs::create_directories(folder_.parent_path());
  std::ofstream(folder_) << "a file where the folder should be";
  shell::log_fatal_report("skipped");  // must neither throw nor crash
  EXPECT_EQ(read(folder_), "a file where the folder should be");
}

// Shell code called back from C: an escaping exception is the same logged fatal report on every
// backend, or, where the caller chose to go on, the same report without the end.
TEST_F(FatalLog, AnExceptionAtABoundaryEndsTheProcessWithTheLoggedReport) {
  EXPECT_EXIT(shell::core::at_boundary("the event loop",
                                       [] { throw std::runtime_error("no memory left"); }),
              testing::ExitedWithCode(shell::kFatalExitCode),
              "fatal error: uncaught exception in the event loop: no memory left");
  EXPECT_NE(read(file()).find(": uncaught exception in the event loop: no memory left\n"),
            std::string::npos);
}

TEST_F(FatalLog, AnExceptionAtABoundaryThatMayGoOnIsLoggedAndGivesTheFallback) {
  EXPECT_EQ(shell::core::at_boundary_or(-1, "a window", [] { return 7; }), 7);
  EXPECT_EQ(shell::core::at_boundary_or(-1, "a window", []() -> int { throw 42; }), -1);
  shell::core::at_boundary_or_skip("a task", [] { throw std::logic_error("broken"); });
  const std::string text = read(file());
  EXPECT_NE(text.find(": uncaught exception in a window\n"), std::string::npos);
  EXPECT_NE(text.find(": uncaught exception in a task: broken\n"), std::string::npos);
}

}  // namespace
