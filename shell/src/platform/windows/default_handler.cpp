// Handing a text to the desktop's default handler for it.
#include "win32.hpp"

#include <shellapi.h>

#include <utility>

#include "../platform.hpp"
#include "handover.hpp"
#include "text.hpp"

namespace shell::platform::win32 {
namespace {

thread_local DeferredHandovers* collecting = nullptr;

}  // namespace

DeferredHandovers::DeferredHandovers() noexcept : outer_(collecting) {
  collecting = this;
}

DeferredHandovers::~DeferredHandovers() {
  collecting = outer_;
}

std::vector<std::string> DeferredHandovers::take() noexcept {
  return std::exchange(texts_, {});
}

Result<void> open_now(const std::string& text) {
  const std::wstring file = to_utf16(text);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // Synchronous, and without the system's own error boxes: a failure is reported to the
  // caller, which decides what the user sees.
  info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = nullptr;  // the handler's default action
  info.lpFile = file.c_str();
  info.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExW(&info)) return fail(describe_system_error(GetLastError()));
  return {};
}

DeferredHandovers* DeferredHandovers::current() noexcept {
  return collecting;
}

}  // namespace shell::platform::win32

namespace shell::platform {

Result<void> open_with_default_handler(const std::string& text) {
  auto* deferred = win32::DeferredHandovers::current();
  if (deferred == nullptr) return win32::open_now(text);
  deferred->collect(text);
  return {};
}

}  // namespace shell::platform
