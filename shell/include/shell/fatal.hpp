// Fatal errors: one report on standard error, then the process ends with 101. A program
// started from the desktop has no standard error anyone reads, so once the log is set up each
// report is also appended to a small log file in the user's state folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace shell {

inline constexpr int kFatalExitCode = 101;

// The log's file name in its folder, the size past which it is started anew (the previous one
// kept beside it as kFatalLogPrevious), so that the two together stay under twice the limit.
inline constexpr std::string_view kFatalLogName = "fatal-errors.log";
inline constexpr std::string_view kFatalLogPrevious = "fatal-errors.old.log";
inline constexpr std::uintmax_t kFatalLogLimit = 64 * 1024;

// Where reports are appended from now on (a UTF-8 path), and the application's version each entry
// names. The folder is made when the first report is written.
void set_fatal_log(std::string folder, std::string version);
// The web engine's version, for the entries written from now on.
void set_fatal_runtime_version(std::string version);

// Appends one entry to the log set up above: "<UTC time> version <v> runtime <r>: <report>".
// Does nothing without a log; a log that cannot be written is skipped. Never throws.
void log_fatal_report(std::string_view report) noexcept;

// Writes "fatal error: <message>" as one line to standard error, logs it as above, and ends
// the process with exit code 101 without unwinding or running exit handlers.
[[noreturn]] void fatal(std::string_view message);

}  // namespace shell
