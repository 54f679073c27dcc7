// Start-up's fatal paths end the process with exit code 101 and the exact report, and the
// context thread has its name and its reserved stack.
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdlib>
#include <functional>
#include <limits>
#include <stdexcept>

#include "app_context.hpp"
#include "main_window.hpp"
#include "shell/builder.hpp"
#include "startup.hpp"

namespace {

using testing::ExitedWithCode;

// Runs the start-up helpers for real: successful calls in the test process, fatal ones inside
// EXPECT_EXIT, whose child process takes the exit and whose error output is matched against a
// pattern. The context test passes a lambda that measures the thread it runs on and leaves its
// findings in locals, which are read once the call has returned the built context.
TEST(ContextThread, RunsTheBuildOnANamedThreadWithAnEightMebibyteStack) {
  const pthread_t main_thread = pthread_self();
  bool on_other_thread = false;
  // Linux limits a thread name to 16 bytes with its terminator, and "gen-app-context" fills them
  // exactly with 15 characters.
  char name[16] = {};
  std::size_t stack_size = 0;
  shell::Context context = vornak::build_context_on_thread([&] {
    on_other_thread = pthread_equal(pthread_self(), main_thread) == 0;
    pthread_getname_np(pthread_self(), name, sizeof name);
    // pthread_getattr_np fills the attributes from the running thread, so the size checked is the
    // one in effect; what it allocates is released by the destroy call.
    pthread_attr_t attributes;
    pthread_getattr_np(pthread_self(), &attributes);
    pthread_attr_getstacksize(&attributes, &stack_size);
    pthread_attr_destroy(&attributes);
    return vornak::build_application_context(shell::AssetTable{}, {});
  });
  EXPECT_TRUE(on_other_thread);
  EXPECT_STREQ(name, "gen-app-context");
  EXPECT_EQ(vornak::CONTEXT_THREAD_STACK, 8'388'608u);
  EXPECT_EQ(stack_size, 8'388'608u);
  EXPECT_EQ(context.config.product_name, "Vornak Pro Desktop");
}

using StartupDeathTest = testing::Test;

// The report keeps its 8MiB wording even though this call asks for another size.
TEST_F(StartupDeathTest, AThreadThatCannotBeCreatedEndsWith101) {
  // No system can reserve this much stack.
  EXPECT_EXIT((void)vornak::build_context_on_thread([] { return shell::Context{}; },
                                                    std::numeric_limits<std::size_t>::max() / 4),
              ExitedWithCode(101), "unable to create thread with 8MiB stack: .+");
}

// Two lines are expected in this order: the thread's report with the exception's text, then the
// one about the failed creation. The final $ lets nothing follow them.
TEST_F(StartupDeathTest, AFailedContextBuildEndsWith101AfterTheThreadsReport) {
  EXPECT_EXIT((void)vornak::build_context_on_thread(
                  []() -> shell::Context { throw std::runtime_error("icon table corrupt"); }),
              ExitedWithCode(101),
              "thread 'gen-app-context' failed: icon table corrupt\n"
              "the generated application context panicked during its creation\n$");
}

// The first address has no scheme, and the second has a port above 65535, the highest there is.
TEST_F(StartupDeathTest, AStartUrlThatDoesNotParseEndsWith101) {
  EXPECT_EXIT((void)vornak::parse_start_url("vornak.es/dashboard/"), ExitedWithCode(101),
              "START_URL válida: .+");
  EXPECT_EXIT((void)vornak::parse_start_url("https://vornak.es:99999/"), ExitedWithCode(101),
              "START_URL válida: .+");
}

// The variables are unset inside the statement, so only the child process loses its display and
// later tests keep theirs.
TEST_F(StartupDeathTest, AShellThatCannotBuildTheApplicationEndsWith101) {
  // With no display the shell cannot create its event loop.
  EXPECT_EXIT(
      {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        vornak::run_application(shell::Builder{},
                                vornak::build_application_context(shell::AssetTable{}, {}));
      },
      ExitedWithCode(101), "error al arrancar Vornak Pro Desktop: .+");
}

TEST_F(StartupDeathTest, AnythingThrownDuringStartUpEndsWith101AndOneReport) {
  struct Case {
    const char* name;
    std::function<void()> start;
    const char* report;
  };
  // An int and a string literal do not derive from std::exception and have no what() to print, so
  // they share a fixed report. The ^ and $ around each pattern rule out a second report.
  const Case cases[] = {
      {"a standard exception", [] { throw std::length_error("too long"); },
       "^fatal error: too long\n$"},
      {"an int", [] { throw 7; },
       "^fatal error: the start-up failed with an exception of an unknown type\n$"},
      {"a string literal", [] { throw "text"; },
       "^fatal error: the start-up failed with an exception of an unknown type\n$"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(vornak::run_start_up(c.start), ExitedWithCode(101), c.report);
  }
}

// The lambda runs in the test process itself, so an exit here would end the whole test program.
TEST(StartUp, ReturnsWhenNothingIsThrown) {
  bool ran = false;
  vornak::run_start_up([&] { ran = true; });
  EXPECT_TRUE(ran);
}

}  // namespace
