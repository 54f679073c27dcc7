#include "core/download_name.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "paths/lexical.hpp"

namespace shell::core {

namespace {

constexpr std::string_view kFallbackName = "download";

char ascii_lower(char c) noexcept {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) noexcept {
  return std::ranges::equal(a, b, [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

// Names Windows opens as devices, with any extension ("nul.pdf", "CON .txt").
bool is_windows_device_name(std::string_view name) noexcept {
  static constexpr std::array<std::string_view, 6> kPlain = {"con", "prn",    "aux",
                                                             "nul", "conin$", "conout$"};
  std::string_view base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  if (std::ranges::any_of(kPlain,
                          [&](auto device) { return equals_ignoring_ascii_case(base, device); })) {
    return true;
  }
  // COM0-9 and LPT0-9, and the superscript digits 1, 2 and 3 that Windows also counts.
  if (base.size() < 4) return false;
  const std::string_view prefix = base.substr(0, 3);
  if (!equals_ignoring_ascii_case(prefix, "com") && !equals_ignoring_ascii_case(prefix, "lpt")) {
    return false;
  }
  const std::string_view digit = base.substr(3);
  if (digit.size() == 1) return digit[0] >= '0' && digit[0] <= '9';
  return digit == "\xC2\xB9" || digit == "\xC2\xB2" || digit == "\xC2\xB3";
}

bool forbidden_on_windows(char c) noexcept {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || std::string_view("<>:\"|?*").find(c) != std::string_view::npos;
}

// Drops trailing bytes until `text` ends on a whole UTF-8 character and is at most `max` long.
void truncate_utf8(std::string& text, std::size_t max) {
  if (text.size() <= max) return;
  std::size_t end = max;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
}

void trim_trailing_dots_and_spaces(std::string& text) {
  while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.pop_back();
}

// Whether `text` starts with a character no file name shows: a C0 or C1 control, DEL, a
// bidirectional control (U+061C, U+200E/F, U+202A-E, U+2066-9), which can make "fdp.exe" read
// as "exe.pdf", a line or paragraph separator (U+2028/9), or a zero-width character (U+200B-D,
// U+2060, U+FEFF), which makes two different names look the same. Its length in bytes, or 0.
std::size_t invisible_control_at(std::string_view text) noexcept {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  if (byte(0) < 0x20 || byte(0) == 0x7F) return 1;
  if (text.size() >= 2 && byte(0) == 0xC2 && byte(1) >= 0x80 && byte(1) <= 0x9F) return 2;
  if (text.size() >= 2 && byte(0) == 0xD8 && byte(1) == 0x9C) return 2;
  if (text.size() >= 3 && byte(0) == 0xE2) {
    if (byte(1) == 0x80 && byte(2) >= 0x8B && byte(2) <= 0x8F) return 3;
    if (byte(1) == 0x80 && byte(2) >= 0xA8 && byte(2) <= 0xAE) return 3;
    if (byte(1) == 0x81 && (byte(2) == 0xA0 || (byte(2) >= 0xA6 && byte(2) <= 0xA9))) return 3;
  }
  if (text.size() >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) return 3;
  return 0;
}

std::string without_invisible_controls(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  while (!text.empty()) {
    if (const std::size_t length = invisible_control_at(text); length != 0) {
      text.remove_prefix(length);
    } else {
      kept += text.front();
      text.remove_prefix(1);
    }
  }
  return kept;
}

// "factura.pdf" -> {"factura", ".pdf"}; a leading dot does not start an extension.
std::pair<std::string, std::string> split_extension(std::string_view name) {
  if (auto dot = name.rfind('.'); dot != std::string_view::npos && dot != 0) {
    return {std::string(name.substr(0, dot)), std::string(name.substr(dot))};
  }
  return {std::string(name), std::string()};
}

}  // namespace

std::string numbered_download_name(std::string_view name, unsigned n, std::size_t max_bytes) {
  auto [stem, extension] = split_extension(name);
  const std::string suffix = n == 0 ? std::string() : " (" + std::to_string(n) + ")";
  // An "extension" longer than any real one, or too long to leave room for a readable stem,
  // is no extension to keep.
  if (extension.size() > kMaxExtensionBytes || extension.size() + suffix.size() > max_bytes / 2) {
    stem += extension;
    extension.clear();
  }
  const std::size_t room = max_bytes - suffix.size() - extension.size();
  if (stem.size() > room) {
    truncate_utf8(stem, room);
    trim_trailing_dots_and_spaces(stem);
    // The cut must not make a new extension of what was inside the name
    // ("A.desktopB...B" cut after ".desktop").
    if (extension.empty() && stem.size() > 1)
      std::ranges::replace(stem.begin() + 1, stem.end(), '.', '_');
    if (stem.empty()) stem = kFallbackName.substr(0, room);
  }
  return stem + suffix + extension;
}

std::string safe_download_name(std::string_view suggested, FileNameRules rules,
                               std::size_t max_bytes) {
  // Only the last component: a suggested name must not climb out of the folder. Both
  // separators count on both systems, so "C:\Users\x\evil.exe" gives "evil.exe" everywhere.
  if (auto slash = suggested.find_last_of("/\\"); slash != std::string_view::npos) {
    suggested.remove_prefix(slash + 1);
  }
  std::string name = without_invisible_controls(suggested);
  // A leading dot hides the file (and names a shell's or a program's start-up file).
  name.erase(0, name.find_first_not_of('.'));
  if (rules == FileNameRules::Windows) {
    // Drive ("D:evil.exe") and stream ("factura.pdf:hidden.exe") colons among the rest.
    std::ranges::replace_if(name, forbidden_on_windows, '_');
    // Windows drops them when it opens the file, so "a.exe." would be saved as "a.exe".
    trim_trailing_dots_and_spaces(name);
  }
  if (name.empty()) name = kFallbackName;
  name = numbered_download_name(name, 0, max_bytes);
  if (rules == FileNameRules::Windows) {
    // Judged on the name as shortened: "CON", 260 spaces and "x.pdf" is cut to "CON.pdf".
    trim_trailing_dots_and_spaces(name);
    if (name.empty()) name = kFallbackName;
    // The prefix makes it no device however it is cut again to fit.
    if (is_windows_device_name(name)) name = numbered_download_name("_" + name, 0, max_bytes);
  }
  return name;
}

std::string download_path(std::string_view folder, std::string_view suggested, unsigned n,
                          FileNameRules rules, std::size_t max_bytes) {
  return paths::join(folder, numbered_download_name(safe_download_name(suggested, rules, max_bytes),
                                                    n, max_bytes));
}

std::size_t file_name_limit(long reported) noexcept {
  if (reported <= 0) return kMaxFileNameBytes;
  return std::min(static_cast<std::size_t>(reported), kMaxFileNameBytes);
}

Result<std::string> place_under_free_name(
    std::string_view name, std::size_t max_bytes,
    const std::function<PlaceOutcome(const std::string& candidate, std::string& why)>& place) {
  constexpr unsigned kMaxTries = 10000;
  constexpr std::size_t kShortestLimit = 32;
  for (unsigned n = 0; n < kMaxTries;) {
    std::string candidate = numbered_download_name(name, n, max_bytes);
    std::string why;
    switch (place(candidate, why)) {
      case PlaceOutcome::Placed:
        return candidate;
      case PlaceOutcome::NameTaken:
        ++n;
        break;
      case PlaceOutcome::NameTooLong:
        // A file system with a shorter limit than it says.
        if (max_bytes <= kShortestLimit) return fail(why.empty() ? "file name too long" : why);
        max_bytes = max_bytes * 3 / 4;
        break;
      case PlaceOutcome::Failed:
        return fail(why.empty() ? "the file could not be placed" : why);
    }
  }
  return fail("no free file name");
}

}  // namespace shell::core
