// Spell checking in the pages' editable fields.
#pragma once

#include <webkit/webkit.h>

namespace shell::platform::gtk {

// Spanish and English, from the system's hunspell dictionaries; a language whose dictionary is
// missing is left out by the engine. Switched on for the view's context once the view's first
// load has finished: loading the dictionaries holds the main thread for tens of milliseconds,
// and before the first page has loaded that time comes straight out of the start-up (the
// engine's web process and the page wait for the main thread).
void enable_spell_checking_after_first_load(WebKitWebView* view);

}  // namespace shell::platform::gtk
