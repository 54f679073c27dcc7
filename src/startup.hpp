// Start-up: the context thread and handing the assembled application to the shell.
#pragma once

#include <cstddef>
#include <functional>

#include "shell/builder.hpp"
#include "shell/context.hpp"

namespace vornak {

inline constexpr std::size_t CONTEXT_THREAD_STACK = 8 * 1024 * 1024;  // 8 MiB, reserved
inline constexpr const char* CONTEXT_THREAD_NAME = "gen-app-context";

// Runs `build` on the context thread and waits for it. A thread that cannot be created, or a
// build that fails on it, ends the process with exit code 101.
[[nodiscard]] shell::Context build_context_on_thread(const std::function<shell::Context()>& build,
                                                     std::size_t stack = CONTEXT_THREAD_STACK);

// Runs `start` (the whole start-up); anything it throws, of whatever type, ends the process
// with the one fatal report and exit code 101. Returns when `start` does.
void run_start_up(const std::function<void()>& start) noexcept;

// Runs the application; never returns. A shell that cannot build the application ends the
// process with exit code 101.
[[noreturn]] void run_application(shell::Builder builder, shell::Context context);

}  // namespace vornak
