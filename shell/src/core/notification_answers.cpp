/*
 * Turns the text of the answers file into a list and back, and looks up or changes one origin's
 * answer. The class holds only the path, so each lookup and each change reads the whole file
 * again. A change edits that list, formats it and swaps the new file in.
 */
#include "core/notification_answers.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

namespace shell::core {

namespace {

// No '\n' here, as lines are already split at it; '\r' counts, so a file with CRLF line ends reads
// the same.
bool is_blank(char c) noexcept {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Whether `origin` reads back from a line as itself.
bool writable_origin(std::string_view origin) noexcept {
  // Without the cast, a UTF-8 byte above 0x7F would be negative where char is signed, and would
  // pass for a control character.
  return !origin.empty() && std::ranges::none_of(origin, [](char c) {
    return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F;
  });
}

// The words of one line, split at runs of blanks.
std::vector<std::string_view> words_of(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && is_blank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !is_blank(line[i])) ++i;
    // Blanks at the end of the line leave start at line.size(), which is no word.
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

}  // namespace

std::vector<NotificationAnswer> parse_notification_answers(std::string_view text) {
  std::vector<NotificationAnswer> answers;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // The last line may lack its '\n'; npos + 1 would wrap to 0, remove nothing and loop forever.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    const auto words = words_of(line);
    if (words.size() != 2 || (words[0] != "allow" && words[0] != "deny")) continue;
    answers.push_back({std::string(words[1]), words[0] == "allow"});
  }
  return answers;
}

std::string format_notification_answers(std::span<const NotificationAnswer> answers) {
  std::string text;
  for (const auto& answer : answers) {
    if (!writable_origin(answer.origin)) continue;
    text += answer.allowed ? "allow " : "deny ";
    text += answer.origin;
    text += '\n';
  }
  return text;
}

std::optional<bool> find_notification_answer(std::span<const NotificationAnswer> answers,
                                             std::string_view origin) {
  // The first match wins if the file repeats an origin.
  const auto found = std::ranges::find(answers, origin, &NotificationAnswer::origin);
  if (found == answers.end()) return std::nullopt;
  return found->allowed;
}

void set_notification_answer(std::vector<NotificationAnswer>& answers, std::string_view origin,
                             bool allowed) {
  // Drops every entry of the origin, repeats included, so one is left, at the end. The origin must
  // not view a string inside the list, since it is copied only after the erase.
  std::erase_if(answers, [&](const NotificationAnswer& a) { return a.origin == origin; });
  answers.push_back({std::string(origin), allowed});
}

std::vector<NotificationAnswer> NotificationAnswers::all() const {
  std::ifstream in(file_, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return parse_notification_answers(text);
}

std::optional<bool> NotificationAnswers::answer(std::string_view origin) const {
  return find_notification_answer(all(), origin);
}

void NotificationAnswers::remember(std::string_view origin, bool allowed) {
  // Lines the parser skips are not in this list, so rewriting the file drops them.
  auto answers = all();
  set_notification_answer(answers, origin, allowed);

  std::error_code error;
  std::filesystem::create_directories(file_.parent_path(), error);
  auto temporary = file_;
  temporary += ".new";
  {
    // The inner scope closes the stream before the rename, which Windows can refuse for an open
    // file.
    std::ofstream out(temporary, std::ios::trunc | std::ios::binary);
    out << format_notification_answers(answers);
    // A failed open or write shows here at the latest, and returning keeps the old file in place.
    if (!out.flush()) return;
  }
  std::filesystem::rename(temporary, file_, error);
}

}  // namespace shell::core
