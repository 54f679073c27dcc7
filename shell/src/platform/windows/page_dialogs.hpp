// The window's own dialogs for a page's alert, confirm and prompt, owned by the window and
// titled with the asking page's origin, so that the user sees who asks. Each runs the thread's
// messages until it is answered; none may be shown from inside an engine handler.
#pragma once

#include <optional>
#include <string>

#include "win32.hpp"

namespace shell::platform::win32 {

// The message with one button, "Aceptar".
void show_alert(HWND owner, const std::wstring& title, const std::wstring& message) noexcept;
// True for "Aceptar", the default; false for "Cancelar", Esc, or when no dialog could be shown.
[[nodiscard]] bool ask_to_confirm(HWND owner, const std::wstring& title,
                                  const std::wstring& message) noexcept;
// The text in the entry (pre-filled with `default_text`, selected) on "Aceptar" or Enter;
// nothing on "Cancelar", Esc, or when no dialog could be shown.
[[nodiscard]] std::optional<std::wstring> ask_for_text(HWND owner, const std::wstring& title,
                                                       const std::wstring& message,
                                                       const std::wstring& default_text) noexcept;

}  // namespace shell::platform::win32
