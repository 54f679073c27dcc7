// A page's alert, confirm and prompt only where core::may_show_script_dialog allows them (the
// service anywhere, a partner as the top document), in dialogs of the window's own titled
// with the asking document's origin; anyone else's alert shows nothing, confirm gives false and
// prompt null. The engine's own dialogs are off: with them on, it would show every page's
// and raise no event.
//
// The engine's dialog event names a page (`Uri`) but not the frame that asked, and what that
// address is for a frame's dialog is not settled (the top document's would make every frame's
// prompt pass as the dashboard's); nor does an address tell a sandboxed frame (opaque origin)
// from its host, or an about:blank or srcdoc frame's origin (its creator's). So the dialog is
// judged by a note from the asking document itself, never by the address:
//   - a script the engine runs at the start of every document, top and frames, before the
//     page's own, replaces alert, confirm and prompt by versions that post a note (a secret
//     made for this web view, a mark new for each call, top or frame, the document's origin)
//     through the document's own message channel, then call the engine's function with the
//     mark in front of the message;
//   - a note counts only when it carries the secret, which no page ever sees, and when what it
//     says of its position agrees with the channel it came by: the view's own message event
//     (while its Source is the view's current address) for the top document, the event of a
//     frame reported through FrameCreated for a frame;
//   - a dialog is shown only when its message begins with the mark of a note that counts; the
//     note is used once, and the mark is taken off before the user sees the message. No note,
//     no dialog: a document the script did not reach (a frame nested deeper than the engine
//     reports, a document without the message channel) asks in vain.
//
// The page's "leave this page?" question (kind beforeunload) carries no text of the page's
// and names no one: it is always asked, as "¿Salir del sitio?", and closing the window relies
// on it (see close_request.hpp).
//
// The engine supports no modal UI inside its handlers: the handler takes a deferral, and the
// dialog is shown from the window's queue once it has returned; the page waits until then.
#pragma once

#include <memory>
#include <string>

#include "event_registrations.hpp"
#include "webview2_api.hpp"

namespace shell::platform::win32 {

class TopLevelWindow;
class DialogNotes;

// The notes of one web view's documents, with the secret they carry.
class ScriptDialogGuard {
 public:
  ScriptDialogGuard();

  // The script every document gets at its start, before the page's own.
  [[nodiscard]] std::wstring document_script() const;
  // Listens to the view's and its frames' notes and answers its dialogs.
  void install(wv2::ICoreWebView2* view, TopLevelWindow& window, EventRegistrations& events) const;

 private:
  std::shared_ptr<DialogNotes> notes_;
};

}  // namespace shell::platform::win32
