/*
 * Carries start-up from the first call to the running shell and turns its failures into a report
 * and a process exit. run_start_up wraps the whole sequence and catches what is thrown on its own
 * thread; inside it, build_context_on_thread yields the context that run_application then passes
 * to the builder.
 */
#include "startup.hpp"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <utility>

#include "shell/fatal.hpp"
#include "shell/thread.hpp"

namespace vornak {

shell::Context build_context_on_thread(const std::function<shell::Context()>& build,
                                       std::size_t stack) {
  auto context = shell::run_on_thread<shell::Context>(CONTEXT_THREAD_NAME, stack, build);
  if (context) return std::move(*context);
  if (context.error().kind == shell::ThreadFailure::Kind::NotStarted) {
    shell::fatal("unable to create thread with 8MiB stack: " + context.error().message);
  }
  // The thread has already written its own report.
  std::fputs("the generated application context panicked during its creation\n", stderr);
  // _Exit runs no destructors or atexit handlers and may leave buffered output unwritten, so
  // stderr is flushed by hand first.
  std::fflush(stderr);
  std::_Exit(shell::kFatalExitCode);
}

void run_start_up(const std::function<void()>& start) noexcept {
  try {
    start();
  } catch (const std::exception& e) {
    shell::fatal(e.what());
  } catch (...) {
    shell::fatal("the start-up failed with an exception of an unknown type");
  }
}

void run_application(shell::Builder builder, shell::Context context) {
  // The builder's run hands back an Error and no success value, so getting past this line already
  // means failure.
  shell::Error error = std::move(builder).run(std::move(context));
  shell::fatal("error al arrancar Vornak Pro Desktop: " + error.message());
}

}  // namespace vornak
