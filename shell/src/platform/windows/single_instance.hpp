// One running copy per user session on Windows. The first start owns a mutex named after the
// application's identifier in the session's Local\ namespace and keeps a message-only window of
// its own class under the same name; a later start finds that window, lets its process take
// the foreground, asks it to bring its window forward, and ends without a web engine.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "handles.hpp"
#include "win32.hpp"

namespace shell::platform::win32 {

class SingleInstance {
 public:
  // What a later start asks of the running copy: its windows come to the front, restored if
  // minimised. true when the copy goes on running (a window is there, or its first one is
  // still being made); false when it is ending, and the later start should wait for it.
  using BringForward = std::function<bool()>;

  struct Claim {
    // Set when this process runs the application; it answers later starts while it lives.
    std::unique_ptr<SingleInstance> owner;
    // Set when the running copy was asked to come forward: this process ends with 0.
    bool handed_over = false;
  };
  // Claims the session's copy for `identifier`. Without a usable name (no identifier, another
  // user's object of that name, a running copy that answers nothing within a few seconds) this
  // process runs on its own, as every start did before, with neither field set.
  [[nodiscard]] static Claim claim(const std::string& identifier);

  SingleInstance(UniqueHandle mutex, HWND beacon) noexcept;
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  void on_bring_forward(BringForward bring_forward) { bring_forward_ = std::move(bring_forward); }

 private:
  static LRESULT CALLBACK procedure(HWND, UINT, WPARAM, LPARAM) noexcept;

  UniqueHandle mutex_;
  HWND beacon_;
  BringForward bring_forward_;
};

// Brings `window` to the front, restored if it is minimised.
void bring_window_forward(HWND window) noexcept;

}  // namespace shell::platform::win32
