#include "platform/linux/origin_guards.hpp"

#include <utility>

namespace shell::platform::gtk {

OriginGuards::OriginGuards(WebKitWebView* view, WebKitUserContentManager* manager,
                           OriginClassifier classify)
    : view_(view), classify_(std::move(classify)) {
  g_signal_connect(view_, "load-changed", G_CALLBACK(&OriginGuards::on_load_changed), this);
  install_credential_guard(view_, *this);
  script_dialog_handler_ = install_script_dialog_guard(view_, manager, *this);
}

OriginGuards::~OriginGuards() {
  g_signal_handlers_disconnect_by_data(view_, this);
  if (script_dialog_handler_ != 0 && g_signal_handler_is_connected(view_, script_dialog_handler_)) {
    g_signal_handler_disconnect(view_, script_dialog_handler_);
  }
}

void OriginGuards::on_load_changed(WebKitWebView* view, WebKitLoadEvent event,
                                   gpointer self) noexcept {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  auto& guards = *static_cast<OriginGuards*>(self);
  const char* uri = webkit_web_view_get_uri(view);
  try {
    guards.committed_ = uri != nullptr ? uri : "";
  } catch (...) {
    guards.committed_.clear();  // no top document: every asker is in a frame
  }
}

OriginTrust OriginGuards::classifies(std::string_view address) const noexcept {
  try {
    return core::classify_source(classify_, address);
  } catch (...) {
    return OriginTrust::untrusted;
  }
}

}  // namespace shell::platform::gtk
