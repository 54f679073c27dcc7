#include "core/download_name.hpp"

#include <string>

namespace shell::core {

namespace {

std::string safe_file_name(std::string_view suggested) {
  // Only the last component: a suggested name must not climb out of the folder.
  if (auto slash = suggested.find_last_of("/\\"); slash != std::string_view::npos) {
    suggested.remove_prefix(slash + 1);
  }
  std::string name(suggested);
  std::erase(name, '\0');
  if (name.empty() || name == "." || name == "..") return "download";
  return name;
}

}  // namespace

std::filesystem::path unique_download_path(
    const std::filesystem::path& folder, std::string_view suggested,
    const std::function<bool(const std::filesystem::path&)>& exists) {
  const std::string name = safe_file_name(suggested);
  auto candidate = folder / name;
  if (!exists(candidate)) return candidate;

  // "factura.pdf" -> "factura" + ".pdf"; a leading dot does not start an extension.
  std::string stem = name, extension;
  if (auto dot = name.rfind('.'); dot != std::string::npos && dot != 0) {
    stem = name.substr(0, dot);
    extension = name.substr(dot);
  }
  for (unsigned n = 1;; ++n) {
    candidate = folder / (stem + " (" + std::to_string(n) + ")" + extension);
    if (!exists(candidate)) return candidate;
  }
}

}  // namespace shell::core
