/*
 * Hands a named job to the platform's thread runner and reports failures on stderr.
 */
#include "shell/thread.hpp"

#include <cstdio>

#include "platform/platform.hpp"

namespace shell::detail {

Result<void> run_joined(const char* name, std::size_t stack_reserve, std::function<void()> job) {
  return platform::run_on_thread(name, stack_reserve, std::move(job));
}

void report_thread_failure(const char* name, std::string_view what) {
  // The view need not end in a null, so its length bounds the print.
  std::fprintf(stderr, "thread '%s' failed: %.*s\n", name, static_cast<int>(what.size()),
               what.data());
  std::fflush(stderr);
}

}  // namespace shell::detail
