/*
 * Ends the process on a fatal error, leaving the message on standard error and, once a folder is
 * set, as one line in a log there. The setters fill one process-wide record that log_fatal_report
 * reads, so a report made before set_fatal_log reaches no file. A log that has reached its limit
 * is moved over the previous one before the new entry is appended. Failing file operations raise
 * no error to the caller: the entry is skipped or the next step goes on.
 */
#include "shell/fatal.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include <filesystem>
#endif

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <system_error>

#include "paths/lexical.hpp"
#ifdef _WIN32
#include "paths/utf16.hpp"
#endif

namespace shell {
namespace {

// The file operations the log needs, on UTF-8 paths. On Windows they are the system's own:
// the standard library's would link its file streams and locale facets into the executable.
#ifdef _WIN32
bool make_folder(const std::string& folder) {
  // Creates only the last component, so the parent must exist already; a name that is already
  // there counts as success.
  return CreateDirectoryW(paths::to_utf16(folder).c_str(), nullptr) != FALSE ||
         GetLastError() == ERROR_ALREADY_EXISTS;
}

std::optional<std::uintmax_t> size_of(const std::string& file) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(paths::to_utf16(file).c_str(), GetFileExInfoStandard, &data))
    return std::nullopt;
  // The high half is widened before the shift, which a 32-bit value could not hold: high 1 and low
  // 0 give 4294967296.
  return (static_cast<std::uintmax_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

void replace(const std::string& from, const std::string& to) {
  MoveFileExW(paths::to_utf16(from).c_str(), paths::to_utf16(to).c_str(),
              MOVEFILE_REPLACE_EXISTING);
}

std::FILE* open_for_append(const std::string& file) {
  return _wfopen(paths::to_utf16(file).c_str(), L"ab");
}
#else
bool make_folder(const std::string& folder) {
  std::error_code failed;
  // The return value is false for a folder that already exists, so success is read from the error
  // code instead.
  std::filesystem::create_directories(folder, failed);
  return !failed;
}

std::optional<std::uintmax_t> size_of(const std::string& file) {
  std::error_code failed;
  const auto size = std::filesystem::file_size(file, failed);
  if (failed) return std::nullopt;
  return size;
}

void replace(const std::string& from, const std::string& to) {
  std::error_code ignored;
  std::filesystem::rename(from, to, ignored);
}

std::FILE* open_for_append(const std::string& file) {
  return std::fopen(file.c_str(), "ab");
}
#endif

struct FatalLog {
  std::string folder;
  std::string version;
  std::string runtime_version;
};

FatalLog& fatal_log() {
  static FatalLog log;
  return log;
}

std::string utc_now() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
#ifdef _WIN32
  if (gmtime_s(&parts, &now) != 0) return "?";
#else
  if (gmtime_r(&now, &parts) == nullptr) return "?";
#endif
  char text[32];
  if (std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts) == 0) return "?";
  return text;
}

}  // namespace

void set_fatal_log(std::string folder, std::string version) {
  fatal_log().folder = std::move(folder);
  fatal_log().version = std::move(version);
}

void set_fatal_runtime_version(std::string version) {
  fatal_log().runtime_version = std::move(version);
}

void log_fatal_report(std::string_view report) noexcept {
  try {
    const FatalLog& log = fatal_log();
    if (log.folder.empty()) return;
    if (!make_folder(log.folder)) return;
    const auto file = paths::join(log.folder, kFatalLogName);
    // A file that does not exist yet has no size, and then nothing is moved.
    if (const auto size = size_of(file); size && *size >= kFatalLogLimit) {
      replace(file, paths::join(log.folder, kFatalLogPrevious));
    }
    std::string entry = utc_now() + " version " + (log.version.empty() ? "?" : log.version) +
                        " runtime " +
                        (log.runtime_version.empty() ? "none found" : log.runtime_version) + ": ";
    // One entry a line, whatever the report holds.
    for (const char c : report) entry += (c == '\n' || c == '\r') ? ' ' : c;
    entry += '\n';
    // The entry is complete before the file opens, so running out of memory while building it
    // leaves no open file behind.
    std::FILE* out = open_for_append(file);
    if (out == nullptr) return;
    std::fwrite(entry.data(), 1, entry.size(), out);
    std::fclose(out);
  } catch (...) {
    // No memory for the entry: standard error has the report.
  }
}

void fatal(std::string_view message) {
  std::fprintf(stderr, "fatal error: %.*s\n", static_cast<int>(message.size()), message.data());
  // Standard error comes first, so the message is out whatever happens to the log. _Exit runs no
  // destructors or atexit handlers.
  std::fflush(stderr);
  log_fatal_report(message);
  std::_Exit(kFatalExitCode);
}

}  // namespace shell
