/*
 * Answers the engine's request for notification permissions from the remembered answers.
 * provide_to connects the signal; on_initialize then sorts the origins that may still ask into an
 * allowed and a denied list and passes on both.
 */
#include "platform/linux/notification_store.hpp"

#include <string>

#include "core/trust.hpp"

namespace shell::platform::gtk {

namespace {

// Owns the list and a reference to each origin in it, released when on_initialize leaves its try
// block, even by an exception. Copying is barred because two owners would release the same
// references twice.
struct OriginList {
  GList* items = nullptr;
  OriginList() = default;
  OriginList(const OriginList&) = delete;
  OriginList& operator=(const OriginList&) = delete;
  ~OriginList() {
    g_list_free_full(items, reinterpret_cast<GDestroyNotify>(&webkit_security_origin_unref));
  }
  void add(const std::string& origin) {
    // An origin for which the engine returns null is left out.
    if (WebKitSecurityOrigin* parsed = webkit_security_origin_new_for_uri(origin.c_str())) {
      items = g_list_prepend(items, parsed);
    }
  }
};

}  // namespace

void NotificationStore::provide_to(WebKitWebContext* context) {
  signals_.connect(context, "initialize-notification-permissions",
                   G_CALLBACK(&NotificationStore::on_initialize), this);
}

void NotificationStore::on_initialize(WebKitWebContext* context, gpointer self) noexcept {
  try {
    const auto& store = *static_cast<NotificationStore*>(self);
    OriginList allowed, denied;
    for (const auto& entry : store.answers_.all()) {
      const bool asked =
          core::may_ask_permission(core::classify_source(store.classify_, entry.origin),
                                   core::Position::Top, core::PermissionKind::Notifications);
      if (!asked) continue;  // left to the engine's default: denied without asking
      (entry.allowed ? allowed : denied).add(entry.origin);
    }
    webkit_web_context_initialize_notification_permissions(context, allowed.items, denied.items);
  } catch (...) {
    // Without remembered answers every site is asked again.
  }
}

}  // namespace shell::platform::gtk
