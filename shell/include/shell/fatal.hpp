// Fatal start-up errors: one report on standard error, then the process ends with 101.
#pragma once

#include <string_view>

namespace shell {

inline constexpr int kFatalExitCode = 101;

// Writes "fatal error: <message>" as one line to standard error and ends the process with
// exit code 101 without unwinding or running exit handlers.
[[noreturn]] void fatal(std::string_view message);

}  // namespace shell
