#include "platform/linux/origin_guards.hpp"

#include <utility>

#include "core/trusted_source.hpp"

namespace shell::platform::gtk {

namespace {

constexpr const char* kTrustKey = "shell-trust-hook";

void delete_trust(gpointer trust) noexcept {
  delete static_cast<TrustHook*>(trust);
}

}  // namespace

void install_origin_guards(WebKitWebView* view, WebKitUserContentManager* manager,
                           TrustHook trust) {
  auto owned = std::make_unique<TrustHook>(std::move(trust));
  g_object_set_data_full(G_OBJECT(view), kTrustKey, owned.release(), &delete_trust);
  install_credential_guard(view);
  install_script_dialog_guard(view, manager);
}

bool view_trusts(WebKitWebView* view, std::string_view address) noexcept {
  if (view == nullptr) return false;
  const auto* trust = static_cast<const TrustHook*>(g_object_get_data(G_OBJECT(view), kTrustKey));
  if (trust == nullptr) return false;
  try {
    return core::is_trusted_source(*trust, address);
  } catch (...) {
    return false;
  }
}

}  // namespace shell::platform::gtk
