#include "shell/fatal.hpp"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <system_error>

namespace shell {
namespace {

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
    std::error_code ignored;
    std::filesystem::create_directories(log.folder, ignored);
    const auto file = log.folder / kFatalLogName;
    if (const auto size = std::filesystem::file_size(file, ignored);
        !ignored && size >= kFatalLogLimit) {
      std::filesystem::rename(file, log.folder / kFatalLogPrevious, ignored);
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
