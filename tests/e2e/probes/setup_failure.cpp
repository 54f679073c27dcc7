// A program on the shell whose setup step fails: the shell must end the run with exit code 101
// and report the step's error.
#include "shell/app.hpp"
#include "shell/builder.hpp"
#include "shell/fatal.hpp"

int main() {
  shell::Builder builder;
  builder.setup([](shell::App&) -> shell::Result<void> {
    return shell::fail("the window could not be built");
  });
  shell::Error error = std::move(builder).run(shell::Context{});
  shell::fatal("could not start: " + error.message());
}
