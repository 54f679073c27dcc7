// A page's alert, confirm and prompt only where core::may_show_script_dialog allows them (the
// service anywhere, a partner as the top document), in dialogs of the window's own titled
// with the asking page's origin; anyone else's alert shows nothing, confirm gives false and
// prompt null. The engine's own dialogs are off: with them on, it would show every page's
// and raise no event.
//
// The engine names the asking page (`Uri`) but not its frame: an origin other than the top
// document's (`Source`) asks from a frame, and a frame of the top document's own origin is
// taken for the top document (it can run script there anyway).
//
// The page's "leave this page?" question (kind beforeunload) carries no text of the page's
// and names no one: it is always asked, as "¿Salir del sitio?", and closing the window relies
// on it (see close_request.hpp).
//
// The engine supports no modal UI inside its handlers: the handler takes a deferral, and the
// dialog is shown from the window's queue once it has returned; the page waits until then.
#pragma once

#include "event_registrations.hpp"
#include "webview2_api.hpp"

namespace shell::platform::win32 {

class TopLevelWindow;

void install_script_dialog_handling(wv2::ICoreWebView2* view, TopLevelWindow& window,
                                    EventRegistrations& events);

}  // namespace shell::platform::win32
