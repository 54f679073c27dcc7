// Spell checking in the pages' editable fields.
#pragma once

#include <webkit/webkit.h>

namespace shell::platform::gtk {

// Spanish and English, from the system's hunspell dictionaries; a language whose dictionary is
// missing is left out by the engine.
void enable_spell_checking(WebKitWebContext* context);

}  // namespace shell::platform::gtk
