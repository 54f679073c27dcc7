// Script dialogs (alert, confirm, prompt) only where core::may_show_script_dialog allows them:
// the service anywhere, a partner as the top document.
//
// The engine does not say which frame a dialog comes from, and its dialog is titled with the
// main page's address, so a refused frame's prompt would look like the service's. So every
// frame's alert, confirm and prompt are replaced, before any page script runs, by versions
// that note their frame's origin and whether it is the top document just before the engine's
// own function runs, and end the note
// right after it returns. Notes carry a secret made for each view, which page scripts never
// see, so a page cannot note someone else's origin. Messages from one page process reach us in
// the order they are sent, so the note in force when a dialog arrives is its frame's; a dialog
// without a note (a frame the replacement did not reach) is refused like an untrusted one.
#include <glib.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/linux/gobject_ptr.hpp"
#include "platform/linux/origin_guards.hpp"

namespace shell::platform::gtk {

namespace {

constexpr const char* kHandler = "shellDialogNote";

struct Note {
  core::Position position;
  std::string origin;
};

struct DialogNotes {
  const OriginGuards* guards = nullptr;
  std::string secret;         // "<hex> "
  std::optional<Note> asker;  // the frame whose dialog function is running
};

std::string make_secret() {
  std::string secret;
  for (int i = 0; i < 4; ++i) {
    char part[9];
    g_snprintf(part, sizeof part, "%08x", g_random_int());
    secret += part;
  }
  return secret + " ";
}

// Runs at document start in every frame, before the page's own scripts. It keeps its own
// copies of what it calls, so a page that later replaces Reflect.apply or the message
// handler's postMessage cannot reach it.
std::string guard_script(const std::string& secret) {
  return R"JS((() => {
  const handlers = window.webkit && window.webkit.messageHandlers;
  const handler = handlers && handlers[")JS" +
         std::string(kHandler) + R"JS("];
  if (!handler) return;
  const post = handler.postMessage, apply = Reflect.apply, define = Object.defineProperty;
  // A document never changes frames, and no page can redefine window.top.
  const where = window === window.top ? 'top ' : 'frame ';
  const begin = ")JS" +
         secret + R"JS(" + 'begin ' + where + self.origin;
  const end = ")JS" +
         secret + R"JS(" + 'end';
  for (const name of ['alert', 'confirm', 'prompt']) {
    const native = window[name];
    if (typeof native !== 'function') continue;
    const guarded = {[name](...args) {
      apply(post, handler, [begin]);
      try {
        return apply(native, window, args);
      } finally {
        apply(post, handler, [end]);
      }
    }}[name];
    define(window, name, {value: guarded, writable: false, configurable: false, enumerable: true});
  }
})();)JS";
}

void on_note(WebKitUserContentManager* /*manager*/, JSCValue* value, gpointer data) noexcept {
  auto& notes = *static_cast<DialogNotes*>(data);
  if (!jsc_value_is_string(value)) return;
  GCharPtr raw(jsc_value_to_string(value));
  const std::string_view text(raw.get());
  if (!text.starts_with(notes.secret)) return;  // not from our replacement
  const std::string_view note = text.substr(notes.secret.size());
  try {
    if (note.starts_with("begin top ")) {
      notes.asker = Note{core::Position::Top, std::string(note.substr(10))};
    } else if (note.starts_with("begin frame ")) {
      notes.asker = Note{core::Position::Frame, std::string(note.substr(12))};
    } else if (note == "end") {
      notes.asker.reset();
    }
  } catch (...) {
    notes.asker.reset();
  }
}

gboolean on_script_dialog(WebKitWebView* /*view*/, WebKitScriptDialog* dialog,
                          gpointer data) noexcept {
  const auto& notes = *static_cast<const DialogNotes*>(data);
  // "Leave this page?" is the engine's own and names no one.
  if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) {
    return FALSE;
  }
  if (notes.asker && core::may_show_script_dialog(notes.guards->classifies(notes.asker->origin),
                                                  notes.asker->position)) {
    return FALSE;  // the engine's dialog
  }
  // Handled without showing anything: alert returns, confirm gives false, prompt gives null.
  return TRUE;
}

void delete_notes(gpointer notes, GClosure* /*closure*/) noexcept {
  delete static_cast<DialogNotes*>(notes);
}

}  // namespace

void install_script_dialog_guard(WebKitWebView* view, WebKitUserContentManager* manager,
                                 OriginGuards& guards, SignalConnections& signals) {
  auto notes = std::make_unique<DialogNotes>();
  notes->guards = &guards;
  notes->secret = make_secret();
  const std::string source = guard_script(notes->secret);
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
  webkit_user_content_manager_register_script_message_handler(manager, kHandler, nullptr);

  // The manager's handler owns the notes; the view's, connected after it and so ended before
  // it, only reads them.
  DialogNotes* shared = notes.release();
  const std::string signal = std::string("script-message-received::") + kHandler;
  signals.connect(manager, signal.c_str(), G_CALLBACK(&on_note), shared, &delete_notes);
  signals.connect(view, "script-dialog", G_CALLBACK(&on_script_dialog), shared);
}

}  // namespace shell::platform::gtk
