#include "core/openable_files.hpp"

#include <algorithm>
#include <array>

namespace shell::core {

namespace {

struct OpenableType {
  std::string_view type;                  // as the desktop names it, in lower case
  std::array<std::string_view, 2> names;  // its extensions, without the dot ("": none)
};

// Macro-enabled office documents (.docm, .xlsm, .pptm) and pictures that can hold script
// (SVG) are left out on purpose.
constexpr OpenableType kOpenable[] = {
    {"application/pdf", {"pdf"}},
    {"image/png", {"png"}},
    {"image/jpeg", {"jpg", "jpeg"}},
    {"image/gif", {"gif"}},
    {"image/webp", {"webp"}},
    {"image/bmp", {"bmp"}},
    {"image/tiff", {"tif", "tiff"}},
    {"text/plain", {"txt"}},
    {"text/csv", {"csv"}},
    {"application/rtf", {"rtf"}},
    {"application/msword", {"doc"}},
    {"application/vnd.ms-excel", {"xls"}},
    {"application/vnd.ms-powerpoint", {"ppt"}},
    {"application/vnd.openxmlformats-officedocument.wordprocessingml.document", {"docx"}},
    {"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", {"xlsx"}},
    {"application/vnd.openxmlformats-officedocument.presentationml.presentation", {"pptx"}},
    {"application/vnd.oasis.opendocument.text", {"odt"}},
    {"application/vnd.oasis.opendocument.spreadsheet", {"ods"}},
    {"application/vnd.oasis.opendocument.presentation", {"odp"}},
    {"application/zip", {"zip"}},
    {"application/x-tar", {"tar"}},
    {"application/gzip", {"gz"}},
    {"application/x-compressed-tar", {"tgz", "gz"}},
    {"application/x-bzip", {"bz2"}},
    {"application/x-bzip2", {"bz2"}},
    {"application/x-bzip-compressed-tar", {"bz2"}},
    {"application/x-bzip2-compressed-tar", {"bz2"}},
    {"application/x-xz", {"xz"}},
    {"application/x-xz-compressed-tar", {"xz"}},
    {"application/x-7z-compressed", {"7z"}},
    {"application/vnd.rar", {"rar"}},
    {"application/x-rar", {"rar"}},
};

char ascii_lower(char c) noexcept {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) noexcept {
  return std::ranges::equal(a, b, [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

// The text after the last dot of the last component; nothing for a name without one, or whose
// only dot leads it (".txt" is a hidden file's whole name).
std::string_view extension_of(std::string_view file_name) noexcept {
  if (const auto slash = file_name.find_last_of("/\\"); slash != std::string_view::npos) {
    file_name.remove_prefix(slash + 1);
  }
  const auto dot = file_name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  return file_name.substr(dot + 1);
}

bool has_extension_of(const OpenableType& openable, std::string_view extension) noexcept {
  return !extension.empty() && std::ranges::any_of(openable.names, [&](std::string_view name) {
    return !name.empty() && equals_ignoring_ascii_case(extension, name);
  });
}

}  // namespace

bool is_openable_name(std::string_view file_name) noexcept {
  const std::string_view extension = extension_of(file_name);
  return std::ranges::any_of(kOpenable, [&](const OpenableType& openable) {
    return has_extension_of(openable, extension);
  });
}

bool is_openable_file(std::string_view file_name, std::string_view content_type) noexcept {
  const std::string_view extension = extension_of(file_name);
  return std::ranges::any_of(kOpenable, [&](const OpenableType& openable) {
    return equals_ignoring_ascii_case(content_type, openable.type) &&
           has_extension_of(openable, extension);
  });
}

}  // namespace shell::core
