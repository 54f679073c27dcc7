// The files of a frontend folder, keyed the way the asset table keys them.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace embed {

struct FolderFile {
  std::string key;  // path relative to the folder, "/" separators, one leading "/"
  std::filesystem::path path;
};

// Every regular file below `root`, in the table's stored order: the resources first and the
// HTML pages after them, each group by key, byte for byte. The order is fixed so the generated
// source is the same on every machine.
std::expected<std::vector<FolderFile>, std::string> list_folder(const std::filesystem::path& root);

std::expected<std::vector<std::uint8_t>, std::string> read_file(const std::filesystem::path& path);

}  // namespace embed
