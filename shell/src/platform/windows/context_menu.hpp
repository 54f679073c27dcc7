// The page's context menu. The engine names its items (ICoreWebView2ContextMenuItem::get_Name)
// but documents none of those names, so the window cannot pick out the items that would open a
// new window (the window opens none: NewWindowRequested is handled with nothing opened) by
// name. On a link the window shows a menu of its own instead of the engine's: "Abrir enlace en
// el navegador" for an http or https address, which hands the link to the desktop's default
// browser through the opener, and "Copiar dirección del enlace", which puts the address on the
// clipboard itself. Every other menu (page, image, media, selection, an editable field) is the
// engine's, unchanged. Runtimes without the event (before ICoreWebView2_11) keep the engine's
// menu everywhere.
#pragma once

#include "event_registrations.hpp"
#include "webview2_api.hpp"

namespace shell::platform::win32 {

class TopLevelWindow;

void install_context_menu(wv2::ICoreWebView2* view, wv2::ICoreWebView2Environment* environment,
                          TopLevelWindow& window, EventRegistrations& events);

}  // namespace shell::platform::win32
