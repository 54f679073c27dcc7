// The windows a backend has open, by label: what both backends keep alike. A label names one
// window and its one web view; a label in use cannot be given to a second window, and a window
// is forgotten only by itself (a newer window under a reused label stays).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/error.hpp"

namespace shell::core {

template <class Window>
class WindowTable {
 public:
  // Fails when a window with `label` is open.
  [[nodiscard]] Result<void> may_add(std::string_view label) const {
    if (find(label) != nullptr) {
      return fail("a window with the label `" + std::string(label) + "` already exists");
    }
    return {};
  }

  // Takes `window` in under `label`, which must be free (see may_add).
  Window& add(std::string label, std::unique_ptr<Window> window) {
    auto& stored = windows_[std::move(label)];
    stored = std::move(window);
    return *stored;
  }

  // The window with this label, or nullptr.
  [[nodiscard]] Window* find(std::string_view label) const {
    const auto found = windows_.find(label);
    return found == windows_.end() ? nullptr : found->second.get();
  }

  // Drops `window` if it is the one under `label`; false when it is not.
  bool forget(std::string_view label, const Window& window) {
    const auto found = windows_.find(label);
    if (found == windows_.end() || found->second.get() != &window) return false;
    windows_.erase(found);
    return true;
  }

  [[nodiscard]] bool empty() const noexcept { return windows_.empty(); }

  // The open windows, in label order.
  template <class Visit>
  void for_each(Visit&& visit) const {
    for (const auto& [label, window] : windows_) visit(label, *window);
  }

  [[nodiscard]] std::vector<std::string> labels() const {
    std::vector<std::string> all;
    all.reserve(windows_.size());
    for (const auto& entry : windows_) all.push_back(entry.first);
    return all;
  }

  void clear() noexcept { windows_.clear(); }

 private:
  std::map<std::string, std::unique_ptr<Window>, std::less<>> windows_;
};

}  // namespace shell::core
