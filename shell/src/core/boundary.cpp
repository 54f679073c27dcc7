#include "core/boundary.hpp"

#include <cstdio>
#include <exception>

namespace shell::core {

std::string escaped_exception_report(std::string_view where) noexcept {
  try {
    std::string report = "uncaught exception in ";
    report += where;
    try {
      throw;
    } catch (const std::exception& e) {
      report += ": ";
      report += e.what();
    } catch (...) {
    }
    return report;
  } catch (...) {
    return {};  // no memory for the text: the report says nothing more than that it happened
  }
}

void report_escaped_exception(std::string_view where) noexcept {
  const std::string report = escaped_exception_report(where);
  std::fprintf(stderr, "error: %s\n", report.c_str());
  std::fflush(stderr);
  log_fatal_report(report);
}

}  // namespace shell::core
