#include "folder.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>
#include <tuple>

namespace embed {
namespace {

bool is_page(const std::string& key) {
  return key.ends_with(".html") || key.ends_with(".htm");
}

}  // namespace

std::expected<std::vector<FolderFile>, std::string> list_folder(const std::filesystem::path& root) {
  std::error_code ec;
  if (!std::filesystem::is_directory(root, ec)) {
    return std::unexpected(root.string() + " is not a folder");
  }
  std::vector<FolderFile> files;
  std::filesystem::recursive_directory_iterator it(
      root, std::filesystem::directory_options::follow_directory_symlink, ec);
  for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const auto relative = std::filesystem::relative(it->path(), root, ec);
    if (ec) break;
    files.push_back({"/" + relative.generic_string(), it->path()});
  }
  if (ec) return std::unexpected("cannot list " + root.string() + ": " + ec.message());
  std::ranges::sort(files, {},
                    [](const FolderFile& f) { return std::tuple(is_page(f.key), f.key); });
  return files;
}

std::expected<std::vector<std::uint8_t>, std::string> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::unexpected("cannot open " + path.string());
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
  if (in.bad()) return std::unexpected("cannot read " + path.string());
  return bytes;
}

}  // namespace embed
