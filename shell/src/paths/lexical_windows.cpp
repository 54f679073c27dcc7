// The Windows rules, worked on UTF-16 so that a drive letter is one character whatever its
// script: '/' and '\' are both separators; "X:" is a root name, and leading separators are a
// root folder ("\\server\share" is a root folder and two names, as the C++ runtime built here
// reads it); a path is absolute with a root name and a root folder; results use '\' (the
// generic form '/').
#include <windows.h>

#include <optional>
#include <vector>

#include "paths/lexical.hpp"
#include "paths/utf16.hpp"

namespace shell::paths {
namespace {

bool is_separator(wchar_t c) {
  return c == L'/' || c == L'\\';
}

// A path taken apart: where its root name, root folder and names are in its text. A path
// ending in a separator after a name has an empty last name.
struct Parts {
  std::wstring text;
  std::optional<std::wstring_view> root_name;
  std::optional<std::wstring_view> root_folder;
  std::vector<std::wstring_view> names;

  // The views point into `text`: a copy would point into the original.
  Parts(const Parts&) = delete;
  Parts& operator=(const Parts&) = delete;

  explicit Parts(std::string_view utf8) : text(to_utf16(utf8)) {
    const std::wstring_view s = text;
    std::size_t at = 0;
    if (!s.empty() && is_separator(s[0])) {
      // A path of separators alone is one root folder, written as it came.
      const bool only_separators = s.find_first_not_of(L"/\\") == std::wstring_view::npos;
      root_folder = s.substr(0, only_separators ? s.size() : 1);
      at = root_folder->size();
    } else if (s.size() > 1 && s[1] == L':') {
      root_name = s.substr(0, 2);
      at = 2;
      if (s.size() > 2 && is_separator(s[2])) root_folder = s.substr(at++, 1);
    }
    while (at < s.size() && is_separator(s[at])) ++at;
    while (at < s.size()) {
      std::size_t end = at;
      while (end < s.size() && !is_separator(s[end])) ++end;
      names.push_back(s.substr(at, end - at));
      at = end;
      while (at < s.size() && is_separator(s[at])) ++at;
      if (at == s.size() && end < s.size()) names.push_back(s.substr(at, 0));
    }
  }

  [[nodiscard]] bool has_file_name() const { return !names.empty() && !names.back().empty(); }

  // The components in order, for the callers that count or walk them.
  [[nodiscard]] std::vector<std::wstring_view> components() const {
    std::vector<std::wstring_view> all;
    if (root_name) all.push_back(*root_name);
    if (root_folder) all.push_back(*root_folder);
    all.insert(all.end(), names.begin(), names.end());
    return all;
  }

  [[nodiscard]] std::wstring_view whole() const { return text; }
  // The text up to the end of a component.
  [[nodiscard]] std::wstring_view through(std::wstring_view component) const {
    return whole().substr(
        0, static_cast<std::size_t>(component.data() - text.data()) + component.size());
  }
};

}  // namespace

std::string normal(std::string_view path) {
  const Parts parts(path);
  if (parts.text.empty()) return {};
  std::wstring root;
  if (parts.root_name) root = *parts.root_name;
  for (auto& c : root) {
    if (c == L'/') c = L'\\';
  }
  if (parts.root_folder) root.append(parts.root_folder->size(), L'\\');

  std::vector<std::wstring_view> names;
  bool trailing = false;  // a separator after the last name
  for (const auto name : parts.names) {
    if (name == L"..") {
      if (!names.empty() && names.back() != L"..") {
        names.pop_back();
        trailing = true;
      } else if (names.empty() && parts.root_folder) {
        // Nothing above the root folder.
      } else {
        names.push_back(name);
        trailing = false;
      }
    } else if (name == L"." || name.empty()) {
      trailing = true;
    } else {
      names.push_back(name);
      trailing = false;
    }
  }
  if (!names.empty() && names.back() == L"..") trailing = false;

  std::wstring result = root;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) result += L'\\';
    result += names[i];
  }
  if (trailing && !names.empty()) result += L'\\';
  if (result.empty()) result = L".";
  return to_utf8(result);
}

std::string join(std::string_view base, std::string_view more) {
  const Parts left(base);
  const Parts right(more);
  if ((right.root_name && right.root_folder) ||
      (right.root_name && (!left.root_name || *left.root_name != *right.root_name))) {
    return to_utf8(right.whole());
  }
  std::wstring_view head = left.whole();
  bool separator = false;
  if (right.root_folder) {
    const bool only_root_name = left.root_name && !left.root_folder && left.names.empty();
    if (!only_root_name) head = left.root_name ? *left.root_name : std::wstring_view();
  } else if (left.has_file_name()) {
    separator = true;
  }
  std::wstring_view tail = right.whole();
  if (right.root_name) tail.remove_prefix(right.root_name->size());
  std::wstring result(head);
  if (separator) result += L'\\';
  result += tail;
  return to_utf8(result);
}

std::string parent(std::string_view path) {
  const Parts parts(path);
  if (parts.names.empty()) return to_utf8(parts.whole());
  const auto all = parts.components();
  if (all.size() < 2) return {};
  return to_utf8(parts.through(all[all.size() - 2]));
}

std::string file_name(std::string_view path) {
  const Parts parts(path);
  return parts.names.empty() ? std::string() : to_utf8(parts.names.back());
}

std::string extension(std::string_view path) {
  const Parts parts(path);
  if (parts.names.empty()) return {};
  const std::wstring_view name = parts.names.back();
  if (name == L"." || name == L"..") return {};
  const auto dot = name.rfind(L'.');
  if (dot == 0 || dot == std::wstring_view::npos) return {};
  return to_utf8(name.substr(dot));
}

std::string first_component(std::string_view path) {
  const Parts parts(path);
  const auto all = parts.components();
  return all.empty() ? std::string() : to_utf8(all.front());
}

bool is_absolute(std::string_view path) {
  const Parts parts(path);
  return parts.root_name && parts.root_folder;
}

bool has_root(std::string_view path) {
  const Parts parts(path);
  return parts.root_name || parts.root_folder;
}

std::string generic(std::string_view path) {
  const Parts parts(path);
  std::wstring result;
  if (parts.root_name) result += *parts.root_name;
  if (parts.root_folder) result += L'/';
  for (std::size_t i = 0; i < parts.names.size(); ++i) {
    if (i > 0) result += L'/';
    result += parts.names[i];
  }
  return to_utf8(result);
}

}  // namespace shell::paths
