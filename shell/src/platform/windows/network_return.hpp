// Tells when the network has come back, so that a page that could not be loaded can be tried
// again by itself: from the system's Network List Manager, whose events report every change of
// the computer's connectivity; where that service is missing (or refuses to report), from a
// retry timer whose pauses grow, since then nothing can say when the network is back.
#pragma once

#include "win32.hpp"

#include <ocidl.h>

#include <functional>

#include "com.hpp"

namespace shell::platform::win32 {

class NetworkReturn {
 public:
  // `retry` runs on this thread from the message loop, never inside a call of ours.
  explicit NetworkReturn(std::function<void()> retry);
  ~NetworkReturn();
  NetworkReturn(const NetworkReturn&) = delete;
  NetworkReturn& operator=(const NetworkReturn&) = delete;

  // From now on `retry` runs once when the network comes back; with `timer_too`, where the
  // system cannot report that, once after the retry timer's next pause instead, each pause
  // longer than the one before.
  void watch(bool timer_too) noexcept;
  // `retry` runs no more (until the next watch()); the timer's pauses start short again.
  void stop() noexcept;
  [[nodiscard]] bool hears_the_system() const noexcept { return connection_point_ != nullptr; }

 private:
  class Sink;
  static void CALLBACK on_timer(HWND, UINT, UINT_PTR timer, DWORD) noexcept;
  void connectivity_changed(bool connected) noexcept;
  void fire() noexcept;

  std::function<void()> retry_;
  IConnectionPoint* connection_point_ = nullptr;  // owned while advised
  ComPtr<Sink> sink_;
  DWORD cookie_ = 0;
  bool watching_ = false;
  UINT_PTR timer_ = 0;
  unsigned pauses_ = 0;  // pauses of the timer since the last watch() began
};

}  // namespace shell::platform::win32
