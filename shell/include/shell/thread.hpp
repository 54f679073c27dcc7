// Running one job on a dedicated thread with a reserved stack and waiting for its result.
#pragma once

#include <cstddef>
#include <exception>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "shell/error.hpp"

namespace shell {

struct ThreadFailure {
  enum class Kind {
    NotStarted,  // the system could not create the thread; message is its description
    Failed,      // the job threw; its report is already on standard error
  };
  Kind kind;
  std::string message;
};

namespace detail {
// Starts the thread, runs `job` on it and joins it; fails with the system's description when
// the thread cannot be created. `job` must not throw.
Result<void> run_joined(const char* name, std::size_t stack_reserve, std::function<void()> job);
// Writes the report of a job that threw on the named thread.
void report_thread_failure(const char* name, std::string_view what);
}  // namespace detail

// Runs `job` on a new thread named `name` (at most 15 bytes are kept on Linux) whose stack
// reserves `stack_reserve` bytes; the calling thread blocks until the job has ended. An
// exception thrown by the job is reported on standard error and stays on its thread.
template <class T>
std::expected<T, ThreadFailure> run_on_thread(const char* name, std::size_t stack_reserve,
                                              std::function<T()> job) {
  std::optional<T> result;
  bool threw = false;
  auto started = detail::run_joined(name, stack_reserve, [&]() noexcept {
    try {
      result.emplace(job());
    } catch (const std::exception& e) {
      threw = true;
      detail::report_thread_failure(name, e.what());
    } catch (...) {
      threw = true;
      detail::report_thread_failure(name, "unknown exception");
    }
  });
  if (!started) {
    return std::unexpected(
        ThreadFailure{ThreadFailure::Kind::NotStarted, started.error().message()});
  }
  if (threw || !result) return std::unexpected(ThreadFailure{ThreadFailure::Kind::Failed, {}});
  return std::move(*result);
}

}  // namespace shell
