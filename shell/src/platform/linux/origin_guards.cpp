/*
 * Tracks the view's committed top document and classifies addresses with the window's classifier.
 * The constructor connects the tracking, then installs the credential and script-dialog guards,
 * which read this state through the reference they get.
 */
#include "platform/linux/origin_guards.hpp"

#include <utility>

namespace shell::platform::gtk {

OriginGuards::OriginGuards(WebKitWebView* view, WebKitUserContentManager* manager,
                           OriginClassifier classify)
    : view_(view), classify_(std::move(classify)) {
  signals_.connect(view_, "load-changed", G_CALLBACK(&OriginGuards::on_load_changed), this);
  install_credential_guard(view_, *this, signals_);
  install_script_dialog_guard(view_, manager, *this, signals_);
}

void OriginGuards::on_load_changed(WebKitWebView* view, WebKitLoadEvent event,
                                   gpointer self) noexcept {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  auto& guards = *static_cast<OriginGuards*>(self);
  const char* uri = webkit_web_view_get_uri(view);
  try {
    // A null address is stored as empty, the same state as before the first commit.
    guards.committed_ = uri != nullptr ? uri : "";
  } catch (...) {
    guards.committed_.clear();  // no top document: every asker is in a frame
  }
}

// A classifier that throws yields Untrusted, so a failure withholds rights instead of granting
// them.
OriginTrust OriginGuards::classifies(std::string_view address) const noexcept {
  try {
    return core::classify_source(classify_, address);
  } catch (...) {
    return OriginTrust::Untrusted;
  }
}

}  // namespace shell::platform::gtk
