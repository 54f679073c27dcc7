#include "backend.hpp"

#include <shobjidl.h>

#include <cstdio>
#include <utility>

#include "bridge.hpp"
#include "dpi.hpp"
#include "shell/fatal.hpp"
#include "text.hpp"

namespace shell::platform {

Result<std::unique_ptr<Backend>> make_backend(const Context& context) {
  auto backend = win32::Win32Backend::create(context);
  if (!backend) return std::unexpected(backend.error());
  return std::unique_ptr<Backend>(std::move(*backend));
}

}  // namespace shell::platform

namespace shell::platform::win32 {
namespace {

// The process's Application User Model ID is the application's identifier, as on the
// installer's Start-menu shortcut: the taskbar then shows the running window and a pinned
// shortcut as one button, and the web engine's notifications carry the application's name.
// Set before the first window; without an identifier the system's own derived id stays.
void declare_app_user_model_id(const std::string& identifier) {
  if (identifier.empty()) return;
  // A failure leaves the id the system derives: grouping by executable, nothing worse.
  (void)SetCurrentProcessExplicitAppUserModelID(to_utf16(identifier).c_str());
}

}  // namespace

Result<std::unique_ptr<Win32Backend>> Win32Backend::create(const Context& context) {
  declare_app_user_model_id(context.config.identifier);
  declare_dpi_awareness();
  // The engine and the shell's handlers need a single-threaded apartment on this thread.
  auto apartment = ComApartment::enter_single_threaded();
  if (!apartment) return std::unexpected(apartment.error());
  auto loop = EventLoop::create();
  if (!loop) return std::unexpected(loop.error());
  // One copy per user session: a later start hands over before any web engine is made.
  auto claim = SingleInstance::claim(context.config.identifier);
  auto backend = std::make_unique<Win32Backend>(context, std::move(*apartment), std::move(*loop));
  backend->handed_over_ = claim.handed_over;
  if ((backend->instance_ = std::move(claim.owner))) {
    backend->instance_->on_bring_forward([self = backend.get()] {
      bool any = false;
      self->windows().for_each([&](const std::string&, const TopLevelWindow& window) {
        if (window.handle() == nullptr) return;
        bring_window_forward(window.handle());
        any = true;
      });
      return any || !self->shown_;
    });
  }
  return backend;
}

Win32Backend::Win32Backend(const Context& context, ComApartment apartment,
                           std::unique_ptr<EventLoop> loop)
    : CommonBackend(context), apartment_(std::move(apartment)), loop_(std::move(loop)) {
  open_page_bridge();
}

Win32Backend::~Win32Backend() {
  close_windows_and_bridge();
  web_.reset();
}

int Win32Backend::run(LoopCallbacks callbacks) {
  if (handed_over_) return 0;
  on_last_window_gone(std::move(callbacks.keep_running_without_windows));
  return loop_->run(std::move(callbacks));
}

Result<void> Win32Backend::prepare_engine() {
  if (web_) return {};
  auto web = WebEnvironment::create(context());
  if (!web) return std::unexpected(web.error());
  web_ = std::move(*web);
  return {};
}

void Win32Backend::show(TopLevelWindow& window) {
  shown_ = true;
  window.present([this, &window] { forget_window(window); });
}

void Win32Backend::end_loop() noexcept {
  loop_->end();
}

void Win32Backend::exit(int code) {
  loop_->exit(code);
}

void Win32Backend::engine_failed(std::string_view reason) noexcept {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(reason.size()), reason.data());
  std::fflush(stderr);
  log_fatal_report(reason);
  loop_->exit(EventLoop::kFailureExitCode);
}

}  // namespace shell::platform::win32
