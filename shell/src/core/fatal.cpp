#include "shell/fatal.hpp"

#include <cstdio>
#include <cstdlib>

namespace shell {

void fatal(std::string_view message) {
  std::fprintf(stderr, "fatal error: %.*s\n", static_cast<int>(message.size()), message.data());
  std::fflush(stderr);
  std::_Exit(kFatalExitCode);
}

}  // namespace shell
