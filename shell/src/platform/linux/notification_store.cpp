#include "platform/linux/notification_store.hpp"

#include <fstream>
#include <sstream>
#include <system_error>

namespace shell::platform::gtk {

namespace {

struct OriginList {
  GList* items = nullptr;
  OriginList() = default;
  OriginList(const OriginList&) = delete;
  OriginList& operator=(const OriginList&) = delete;
  ~OriginList() {
    g_list_free_full(items, reinterpret_cast<GDestroyNotify>(&webkit_security_origin_unref));
  }
  void add(const std::string& origin) {
    if (WebKitSecurityOrigin* parsed = webkit_security_origin_new_for_uri(origin.c_str())) {
      items = g_list_prepend(items, parsed);
    }
  }
};

}  // namespace

std::vector<NotificationStore::Entry> NotificationStore::read() const {
  std::vector<Entry> entries;
  std::ifstream in(file_);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string verdict, origin, rest;
    if (!(fields >> verdict >> origin) || (fields >> rest)) continue;
    if (verdict != "allow" && verdict != "deny") continue;
    entries.push_back({origin, verdict == "allow"});
  }
  return entries;
}

std::optional<bool> NotificationStore::answer(const std::string& origin) const {
  for (const auto& entry : read()) {
    if (entry.origin == origin) return entry.allowed;
  }
  return std::nullopt;
}

void NotificationStore::remember(const std::string& origin, bool allowed) {
  auto entries = read();
  std::erase_if(entries, [&](const Entry& e) { return e.origin == origin; });
  entries.push_back({origin, allowed});

  std::error_code error;
  std::filesystem::create_directories(file_.parent_path(), error);
  // Written beside and renamed over, so that a crash never leaves half a file.
  auto temporary = file_;
  temporary += ".new";
  {
    std::ofstream out(temporary, std::ios::trunc);
    for (const auto& e : entries) out << (e.allowed ? "allow " : "deny ") << e.origin << '\n';
    if (!out.flush()) return;
  }
  std::filesystem::rename(temporary, file_, error);
}

void NotificationStore::provide_to(WebKitWebContext* context) {
  g_signal_connect(context, "initialize-notification-permissions",
                   G_CALLBACK(&NotificationStore::on_initialize), this);
}

void NotificationStore::on_initialize(WebKitWebContext* context, gpointer self) noexcept {
  try {
    OriginList allowed, denied;
    for (const auto& entry : static_cast<NotificationStore*>(self)->read()) {
      (entry.allowed ? allowed : denied).add(entry.origin);
    }
    webkit_web_context_initialize_notification_permissions(context, allowed.items, denied.items);
  } catch (...) {
    // Without remembered answers every site is asked again.
  }
}

}  // namespace shell::platform::gtk
