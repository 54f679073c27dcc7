// The running application as the setup step and the services see it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "shell/context.hpp"

namespace shell {

namespace platform {
class Backend;
}

class App {
 public:
  App(Context context, std::unique_ptr<platform::Backend> backend);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  [[nodiscard]] const Context& context() const noexcept { return context_; }

  // Adds a script that every web view built from now on runs at document start in its top
  // frame. Services call this from their initialize().
  void add_page_script(std::string source);
  [[nodiscard]] const std::vector<std::string>& page_scripts() const noexcept {
    return page_scripts_;
  }

  // Ends the event loop; the process then exits with `code`.
  void exit(int code);

  // Installs the backend, made from context() (shell-internal; once, before anything runs).
  void set_backend(std::unique_ptr<platform::Backend> backend) noexcept;

  // The backend that owns the event loop and the windows (shell-internal).
  [[nodiscard]] platform::Backend& backend() noexcept { return *backend_; }

 private:
  Context context_;
  std::unique_ptr<platform::Backend> backend_;
  std::vector<std::string> page_scripts_;
};

}  // namespace shell
