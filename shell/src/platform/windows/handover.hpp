// Hand-overs to the desktop's default handler asked for while an engine event handler runs.
// The engine supports no modal UI and no nested message loop inside its handlers, and
// ShellExecuteExW may show the system's "How do you want to open this?" or a handler's own
// window; so a handler collects them and the window runs them once the handler has returned.
#pragma once

#include <string>
#include <vector>

#include "../platform.hpp"

namespace shell::platform::win32 {

// While one exists on a thread, open_with_default_handler on that thread collects the text
// (and reports success) instead of handing it over.
class DeferredHandovers {
 public:
  DeferredHandovers() noexcept;
  ~DeferredHandovers();
  DeferredHandovers(const DeferredHandovers&) = delete;
  DeferredHandovers& operator=(const DeferredHandovers&) = delete;

  // The innermost one on this thread, or nullptr.
  [[nodiscard]] static DeferredHandovers* current() noexcept;
  void collect(std::string text) { texts_.push_back(std::move(text)); }
  // The texts collected so far, in order; the collection starts empty again.
  [[nodiscard]] std::vector<std::string> take() noexcept;

 private:
  DeferredHandovers* outer_;
  std::vector<std::string> texts_;
};

// Hands `text` to the default handler now, on the calling thread.
Result<void> open_now(const std::string& text);

}  // namespace shell::platform::win32
