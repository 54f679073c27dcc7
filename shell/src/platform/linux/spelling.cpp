#include "platform/linux/spelling.hpp"

namespace shell::platform::gtk {

namespace {

// A failed load finishes too, so spelling is switched on whatever becomes of the first page.
void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer /*unused*/) noexcept {
  if (event != WEBKIT_LOAD_FINISHED) {
    return;
  }
  g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(&on_load_changed), nullptr);
  WebKitWebContext* context = webkit_web_view_get_context(view);
  if (webkit_web_context_get_spell_checking_enabled(context)) {
    return;  // another view of this context got there first
  }
  static const char* const kLanguages[] = {"es_ES", "en_US", nullptr};
  webkit_web_context_set_spell_checking_languages(context, kLanguages);
  webkit_web_context_set_spell_checking_enabled(context, TRUE);
}

}  // namespace

void enable_spell_checking_after_first_load(WebKitWebView* view) {
  g_signal_connect(view, "load-changed", G_CALLBACK(&on_load_changed), nullptr);
}

}  // namespace shell::platform::gtk
