// The user's answers to "may this site show notifications?", kept in the application's data
// folder so that each site is asked once, across restarts. One line per origin:
// "allow https://host" or "deny https://host".
#pragma once

#include <webkit/webkit.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace shell::platform::gtk {

class NotificationStore {
 public:
  explicit NotificationStore(std::filesystem::path file) : file_(std::move(file)) {}

  // The remembered answer for `origin`, if any.
  [[nodiscard]] std::optional<bool> answer(const std::string& origin) const;
  // Remembers an answer, replacing an earlier one. Best effort: a folder that cannot be written
  // leaves the answer for this run only.
  void remember(const std::string& origin, bool allowed);

  // Hands the remembered answers to the engine whenever it asks for them (at start and for
  // each new web process), so that a page sees its permission without asking again.
  void provide_to(WebKitWebContext* context);

 private:
  struct Entry {
    std::string origin;
    bool allowed;
  };
  [[nodiscard]] std::vector<Entry> read() const;
  static void on_initialize(WebKitWebContext* context, gpointer self) noexcept;

  std::filesystem::path file_;
};

}  // namespace shell::platform::gtk
