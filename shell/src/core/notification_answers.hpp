// The user's answers to "may this site show notifications?", kept in a file so that each site
// is asked once, across restarts. One line per origin: "allow https://host" or
// "deny https://host"; lines of any other form are skipped.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace shell::core {

struct NotificationAnswer {
  std::string origin;
  bool allowed = false;

  friend bool operator==(const NotificationAnswer&, const NotificationAnswer&) = default;
};

// The answers a file's text holds, in its order.
[[nodiscard]] std::vector<NotificationAnswer> parse_notification_answers(std::string_view text);

// The file's text for `answers`. An origin that would not read back as itself (empty, or with
// a space or a control character in it) is left out.
[[nodiscard]] std::string format_notification_answers(std::span<const NotificationAnswer> answers);

// The answer for `origin`, if one is remembered.
[[nodiscard]] std::optional<bool> find_notification_answer(
    std::span<const NotificationAnswer> answers, std::string_view origin);

// `answers` with `origin`'s answer replaced by `allowed`.
void set_notification_answer(std::vector<NotificationAnswer>& answers, std::string_view origin,
                             bool allowed);

// The answers in one file.
class NotificationAnswers {
 public:
  explicit NotificationAnswers(std::filesystem::path file) : file_(std::move(file)) {}

  // Every remembered answer; none when the file is missing or unreadable.
  [[nodiscard]] std::vector<NotificationAnswer> all() const;
  [[nodiscard]] std::optional<bool> answer(std::string_view origin) const;
  // Remembers an answer, replacing an earlier one. Best effort: a folder that cannot be written
  // leaves the answer for this run only. Written beside the file and renamed over it, so that
  // a crash never leaves half a file.
  void remember(std::string_view origin, bool allowed);

 private:
  std::filesystem::path file_;
};

}  // namespace shell::core
