/*
 * Holds the context, backend and page scripts; exit goes straight to the backend, so one must be
 * set first.
 */
#include "shell/app.hpp"

#include <utility>

#include "platform/platform.hpp"

namespace shell {

App::App(Context context, std::unique_ptr<platform::Backend> backend)
    : context_(std::move(context)), backend_(std::move(backend)) {}

// Defined here, where the backend's full type is known.
App::~App() = default;

void App::set_backend(std::unique_ptr<platform::Backend> backend) noexcept {
  backend_ = std::move(backend);
}

void App::add_page_script(std::string source) {
  page_scripts_.push_back(std::move(source));
}

void App::exit(int code) {
  backend_->exit(code);
}

}  // namespace shell
