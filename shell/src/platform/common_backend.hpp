// What every backend keeps alike: the context, the windows by label, the page bridge, and the
// order in which a window is made (label check, the engine ready, the window, then shown). A
// backend derives from it and supplies only what its engine does:
//   - `Result<void> prepare_engine()`: makes the engine ready for a first window;
//   - `void show(Window&)`: puts a window that has just been added on the screen;
//   - `void end_loop()`: ends its event loop with 0, once the last window is gone;
//   - `Window::create(Backend&, WindowSpec)` and `PageBridge(Backend&)`.
// The window table is the one count of the application's windows: a window stays in it until
// it is destroyed (a window that closes while its downloads are cancelled included), and the
// loop ends when it empties, unless the application keeps running without windows. Dialogs
// and other toolkit windows do not count.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "core/boundary.hpp"
#include "core/window_table.hpp"
#include "platform/platform.hpp"

namespace shell::platform {

template <class Derived, class Window, class PageBridge>
class CommonBackend : public Backend {
 public:
  CommonBackend(const CommonBackend&) = delete;
  CommonBackend& operator=(const CommonBackend&) = delete;

  Result<void> create_window(WindowSpec spec) final {
    if (auto free = windows_.may_add(spec.label); !free) return free;
    auto& self = static_cast<Derived&>(*this);
    if (auto ready = self.prepare_engine(); !ready) return ready;
    auto window = Window::create(self, std::move(spec));
    if (!window) return std::unexpected(window.error());
    std::string label = (*window)->label();
    self.show(windows_.add(std::move(label), std::move(*window)));
    return {};
  }

  void add_page_command(std::string_view module, std::string_view operation,
                        bridge::Handler handler) final {
    page_bridge_->bridge().add_command(module, operation, std::move(handler));
  }

  // The window with this label, or nullptr. Windows live until the user closes them.
  [[nodiscard]] Window* find_window(std::string_view label) const { return windows_.find(label); }
  [[nodiscard]] const core::WindowTable<Window>& windows() const noexcept { return windows_; }
  [[nodiscard]] const Context& context() const noexcept { return context_; }
  // The page bridge that every web view of this backend reports to.
  [[nodiscard]] PageBridge& page_bridge() noexcept { return *page_bridge_; }
  // Called by a window once it has been destroyed; ends the loop when it was the last one.
  void forget_window(const Window& window) {
    if (!windows_.forget(window.label(), window) || !windows_.empty()) return;
    bool keep_running = false;
    core::at_boundary("the event loop", [&] {
      keep_running = keep_running_without_windows_ && keep_running_without_windows_();
    });
    if (!keep_running) static_cast<Derived&>(*this).end_loop();
  }

 protected:
  explicit CommonBackend(const Context& context) : context_(context) {}
  ~CommonBackend() override = default;

  // Called by the derived run() before its loop starts: asked when the last window is gone;
  // true keeps the loop running.
  void on_last_window_gone(std::function<bool()> keep_running) {
    keep_running_without_windows_ = std::move(keep_running);
  }
  // Called by the derived constructor once the backend can serve the bridge.
  void open_page_bridge() {
    page_bridge_ = std::make_unique<PageBridge>(static_cast<Derived&>(*this));
  }
  // Called first by the derived destructor: the windows and the bridge go while the engine
  // and the toolkit they use are still there.
  // A window that reports its end while it goes finds the table already empty.
  void close_windows_and_bridge() noexcept {
    auto closing = std::exchange(windows_, {});
    closing.clear();
    page_bridge_.reset();
  }

 private:
  const Context& context_;
  std::unique_ptr<PageBridge> page_bridge_;
  core::WindowTable<Window> windows_;
  std::function<bool()> keep_running_without_windows_;
};

}  // namespace shell::platform
