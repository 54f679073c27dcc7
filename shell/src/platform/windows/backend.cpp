// The Win32 backend: the main thread's message loop and its top-level windows.
#include <filesystem>
#include <utility>
#include <vector>

#include "../platform.hpp"
#include "dpi.hpp"
#include "event_loop.hpp"
#include "executable.hpp"
#include "main_window.hpp"
#include "text.hpp"
#include "webview.hpp"

#include <objbase.h>

namespace shell::platform {
namespace {

// With a fixed runtime shipped beside the application, WebView2 is pointed at it through
// WEBVIEW2_BROWSER_EXECUTABLE_FOLDER, resolved against the executable's folder.
Result<void> point_web_engine_at_fixed_runtime(const WebviewInstallMode& mode) {
  if (mode.kind != WebviewInstallKind::FixedRuntime) return {};
  const std::filesystem::path folder = win32::executable_folder();
  if (folder.empty()) return {};  // executable unknown: set nothing
  const std::wstring runtime = (folder / mode.fixed_runtime_path).wstring();
  if (!SetEnvironmentVariableW(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", runtime.c_str())) {
    return fail("cannot set WEBVIEW2_BROWSER_EXECUTABLE_FOLDER: " +
                win32::describe_system_error(GetLastError()));
  }
  return {};
}

class Win32Backend final : public Backend {
 public:
  Win32Backend(std::unique_ptr<win32::EventLoop> loop, bool com_initialized)
      : loop_(std::move(loop)), com_initialized_(com_initialized) {}
  ~Win32Backend() override {
    windows_.clear();
    loop_.reset();
    if (com_initialized_) CoUninitialize();
  }

  int run(LoopCallbacks callbacks) override { return loop_->run(std::move(callbacks)); }

  Result<void> create_window(WindowSpec spec) override {
    auto window = win32::TopLevelWindow::create(spec);
    if (!window) return std::unexpected(window.error());
    // On failure the window is destroyed unseen and never counted as open.
    if (auto attached = win32::attach_web_view((*window)->handle(), spec); !attached) {
      return attached;
    }
    loop_->window_opened();
    (*window)->show([loop = loop_.get()] { loop->window_closed(); });
    windows_.push_back(std::move(*window));
    return {};
  }

  void exit(int code) override { loop_->exit(code); }

 private:
  std::unique_ptr<win32::EventLoop> loop_;
  bool com_initialized_;
  std::vector<std::unique_ptr<win32::TopLevelWindow>> windows_;
};

}  // namespace

Result<std::unique_ptr<Backend>> make_backend(const Context& context) {
  if (auto pointed =
          point_web_engine_at_fixed_runtime(context.config.bundle.windows.webview_install_mode);
      !pointed) {
    return std::unexpected(pointed.error());
  }
  win32::declare_dpi_awareness();
  // Web views and the shell's handlers expect a single-threaded apartment on this thread.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  auto loop = win32::EventLoop::create();
  if (!loop) {
    if (SUCCEEDED(com)) CoUninitialize();
    return std::unexpected(loop.error());
  }
  return std::make_unique<Win32Backend>(std::move(*loop), SUCCEEDED(com));
}

}  // namespace shell::platform
