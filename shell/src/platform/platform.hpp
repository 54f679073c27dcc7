// The one narrow interface between the shell's core and a platform backend. Exactly one
// backend (linux/ or windows/) is compiled into a build. Only backends include system
// toolkit headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bridge/handler.hpp"
#include "shell/context.hpp"
#include "shell/error.hpp"
#include "shell/image.hpp"
#include "shell/window.hpp"

namespace shell::platform {

// Runs `body` on a new thread named `name` whose stack reserves `stack_reserve` bytes, and
// blocks until it ends. Fails with the system's description when the thread cannot start.
// `body` must not throw.
Result<void> run_on_thread(const char* name, std::size_t stack_reserve, std::function<void()> body);

// The folder where the application keeps the user's state, the fatal-error log among it:
// %LOCALAPPDATA%\<identifier> on Windows, $XDG_STATE_HOME/<identifier> on Linux
// (~/.local/state by default), named by `Config::folder_name`, as UTF-8. Empty when the
// system does not say where that is.
std::string user_state_folder(const Config& config);

// Hands `text` to the desktop's default handler for it.
Result<void> open_with_default_handler(const std::string& text);

// The default window icon: from the executable's icon group on Windows, decoded from the
// program's PNG artwork on Linux. nullopt when it cannot be made.
std::optional<Image> default_window_icon(std::span<const std::uint8_t> png_artwork);

// Everything a backend needs to build one window with its web view.
struct WindowSpec {
  std::string label;
  std::string title;
  WindowContent content;
  double width = 800.0, height = 600.0;  // client area, logical pixels
  std::optional<std::pair<double, double>> min_size;
  NavigationHook navigation_hook;              // may be empty
  OriginClassifier classify_origin;            // may be empty: every origin is the service
  std::vector<std::string> page_scripts;       // injected at document start, top frame
  const std::optional<Image>* icon = nullptr;  // default window icon, may be null
};

// What the event loop reports to the core.
struct LoopCallbacks {
  // Once, on the main thread, when the loop is ready.
  std::function<void()> on_ready;
  // When the last window has been closed and destroyed. true keeps the loop running;
  // false (or no callback) ends it with exit code 0.
  std::function<bool()> keep_running_without_windows;
};

// The event loop and its windows. Created on the main thread; lives until the process ends.
class Backend {
 public:
  virtual ~Backend() = default;
  // Enters the event loop. Returns the exit code when the loop ends (the last window closed,
  // or exit() was called).
  virtual int run(LoopCallbacks callbacks) = 0;
  virtual Result<void> create_window(WindowSpec spec) = 0;
  virtual void exit(int code) = 0;
  // Adds a page command of a builder's service to the dispatcher of the backend's page bridge,
  // beside the built-in command modules; the permission table decides who may call it.
  virtual void add_page_command(std::string_view module, std::string_view operation,
                                bridge::Handler handler) = 0;
};

// Fails when the platform cannot give the application an event loop (on Linux: no display, or
// the web engine's environment cannot be set up). The Windows backend looks for the web engine's
// runtime only when the first window is created: there a missing runtime fails create_window.
Result<std::unique_ptr<Backend>> make_backend(const Context& context);

}  // namespace shell::platform
