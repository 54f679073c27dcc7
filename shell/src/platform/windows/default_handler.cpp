// Handing a text to the desktop's default handler for it.
//
// The engine supports no modal UI and no nested message loop inside its event handlers, and
// ShellExecuteExW may show the system's "How do you want to open this?" or a handler's own
// window. So a hand-over asked for while an engine handler runs (a refused navigation, a page
// command, a menu item, an app protocol) is queued on the thread's event loop and made once
// the handler has returned; the caller hears that it was asked for. Anywhere else it is made
// at once and its outcome reported.
#include "win32.hpp"

#include <shellapi.h>

#include <string>

#include "../platform.hpp"
#include "event_loop.hpp"
#include "text.hpp"

namespace shell::platform::win32 {
namespace {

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

}  // namespace
}  // namespace shell::platform::win32

namespace shell::platform {

Result<void> open_with_default_handler(const std::string& text) {
  if (!win32::EventLoop::inside_engine_callback()) return win32::open_now(text);
  // Nobody is left to tell of a failure once the handler has returned: the user sees no
  // program start, and no system box, as for a failure the caller would have dropped.
  return win32::EventLoop::after_engine_callbacks([text] { (void)win32::open_now(text); });
}

}  // namespace shell::platform
