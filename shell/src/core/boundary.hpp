// Shell code called back by the system or the web engine (a GLib signal, a window procedure, an
// engine's event handler) runs through one of these, so that no exception unwinds into C and
// the same fault ends the same way on every backend: the fatal report (standard error and the
// fatal log) and exit code 101. The other two forms are for a boundary where going on is
// reasoned safe; the caller says what happens instead, and the fault is still reported.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "shell/fatal.hpp"

namespace shell::core {

// "uncaught exception in <where>: <what>" for the exception being handled.
[[nodiscard]] std::string escaped_exception_report(std::string_view where) noexcept;
// Writes that report to standard error and the fatal log; the process goes on.
void report_escaped_exception(std::string_view where) noexcept;

// Runs `body`; an exception escaping it ends the process with the fatal report.
template <class F>
decltype(auto) at_boundary(std::string_view where, F&& body) noexcept {
  try {
    return std::forward<F>(body)();
  } catch (...) {
    fatal(escaped_exception_report(where));
  }
}

// Runs `body`; an exception escaping it is reported and `fallback` is returned.
template <class T, class F>
T at_boundary_or(T fallback, std::string_view where, F&& body) noexcept {
  try {
    return std::forward<F>(body)();
  } catch (...) {
    report_escaped_exception(where);
    return fallback;
  }
}

// Runs `body`; an exception escaping it is reported and what was left of `body` is skipped.
template <class F>
void at_boundary_or_skip(std::string_view where, F&& body) noexcept {
  try {
    std::forward<F>(body)();
  } catch (...) {
    report_escaped_exception(where);
  }
}

}  // namespace shell::core
