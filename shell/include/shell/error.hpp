// The shell's error type: a type-erased error that carries its English description.
#pragma once

#include <expected>
#include <string>
#include <utility>

namespace shell {

class Error {
 public:
  explicit Error(std::string message) : message_(std::move(message)) {}
  [[nodiscard]] const std::string& message() const noexcept { return message_; }

  // The application was asked to end while the operation waited, and the operation was given
  // up: the end the user or the program asked for, not a failure to report.
  [[nodiscard]] static Error exit_request(std::string message) {
    Error error(std::move(message));
    error.exit_request_ = true;
    return error;
  }
  [[nodiscard]] bool is_exit_request() const noexcept { return exit_request_; }

 private:
  std::string message_;
  bool exit_request_ = false;
};

template <class T = void>
using Result = std::expected<T, Error>;

inline std::unexpected<Error> fail(std::string message) {
  return std::unexpected<Error>(Error(std::move(message)));
}

}  // namespace shell
