#include "platform/linux/spelling.hpp"

namespace shell::platform::gtk {

void enable_spell_checking(WebKitWebContext* context) {
  static const char* const kLanguages[] = {"es_ES", "en_US", nullptr};
  webkit_web_context_set_spell_checking_languages(context, kLanguages);
  webkit_web_context_set_spell_checking_enabled(context, TRUE);
}

}  // namespace shell::platform::gtk
