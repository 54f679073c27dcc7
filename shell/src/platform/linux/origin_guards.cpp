#include "platform/linux/origin_guards.hpp"

#include <memory>
#include <utility>

namespace shell::platform::gtk {

namespace {

constexpr const char* kGuardsKey = "shell-origin-guards";

struct Guards {
  OriginClassifier classify;
  std::string committed;  // the top document's address, as of its last commit
};

void delete_guards(gpointer guards) noexcept {
  delete static_cast<Guards*>(guards);
}

const Guards* guards_of(WebKitWebView* view) noexcept {
  if (view == nullptr) return nullptr;
  return static_cast<const Guards*>(g_object_get_data(G_OBJECT(view), kGuardsKey));
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) noexcept {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  auto& guards = *static_cast<Guards*>(data);
  const char* uri = webkit_web_view_get_uri(view);
  try {
    guards.committed = uri != nullptr ? uri : "";
  } catch (...) {
    guards.committed.clear();  // no top document: every asker is in a frame
  }
}

}  // namespace

void install_origin_guards(WebKitWebView* view, WebKitUserContentManager* manager,
                           OriginClassifier classify) {
  auto owned = std::make_unique<Guards>(Guards{std::move(classify), {}});
  Guards* guards = owned.get();
  g_object_set_data_full(G_OBJECT(view), kGuardsKey, owned.release(), &delete_guards);
  g_signal_connect(view, "load-changed", G_CALLBACK(&on_load_changed), guards);
  install_credential_guard(view);
  install_script_dialog_guard(view, manager);
}

OriginTrust view_classifies(WebKitWebView* view, std::string_view address) noexcept {
  const Guards* guards = guards_of(view);
  if (guards == nullptr) return OriginTrust::untrusted;
  try {
    return core::classify_source(guards->classify, address);
  } catch (...) {
    return OriginTrust::untrusted;
  }
}

std::string committed_top_document(WebKitWebView* view) {
  const Guards* guards = guards_of(view);
  return guards != nullptr ? guards->committed : std::string();
}

}  // namespace shell::platform::gtk
