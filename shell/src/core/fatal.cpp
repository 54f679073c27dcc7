#include "shell/fatal.hpp"

#ifdef _WIN32
#include <windows.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <system_error>

namespace shell {
namespace {

namespace fs = std::filesystem;

// The three file operations the log needs. On Windows they are the system's own: the standard
// library's would link its file streams and locale facets into the executable (some 230 KB).
bool make_folder(const fs::path& folder) {
#ifdef _WIN32
  return CreateDirectoryW(folder.c_str(), nullptr) != FALSE ||
         GetLastError() == ERROR_ALREADY_EXISTS;
#else
  std::error_code failed;
  fs::create_directories(folder, failed);
  return !failed;
#endif
}

std::optional<std::uintmax_t> size_of(const fs::path& file) {
#ifdef _WIN32
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  return (static_cast<std::uintmax_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
#else
  std::error_code failed;
  const auto size = fs::file_size(file, failed);
  if (failed) return std::nullopt;
  return size;
#endif
}

void replace(const fs::path& from, const fs::path& to) {
#ifdef _WIN32
  MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING);
#else
  std::error_code ignored;
  fs::rename(from, to, ignored);
#endif
}

struct FatalLog {
  std::filesystem::path folder;
  std::string version;
  std::string runtime_version;
};

FatalLog& fatal_log() {
  static FatalLog log;
  return log;
}

std::FILE* open_for_append(const std::filesystem::path& file) {
#ifdef _WIN32
  return _wfopen(file.c_str(), L"ab");
#else
  return std::fopen(file.c_str(), "ab");
#endif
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

void set_fatal_log(std::filesystem::path folder, std::string version) {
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
    const auto file = log.folder / kFatalLogName;
    if (const auto size = size_of(file); size && *size >= kFatalLogLimit) {
      replace(file, log.folder / kFatalLogPrevious);
    }
    std::string entry = utc_now() + " version " + (log.version.empty() ? "?" : log.version) +
                        " runtime " +
                        (log.runtime_version.empty() ? "none found" : log.runtime_version) + ": ";
    // One entry a line, whatever the report holds.
    for (const char c : report) entry += (c == '\n' || c == '\r') ? ' ' : c;
    entry += '\n';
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
  std::fflush(stderr);
  log_fatal_report(message);
  std::_Exit(kFatalExitCode);
}

}  // namespace shell
