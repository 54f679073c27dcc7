// The POSIX rules are the standard library's own.
#include <filesystem>

#include "paths/lexical.hpp"

namespace shell::paths {
namespace {
namespace fs = std::filesystem;
fs::path as_path(std::string_view path) {
  return fs::path(path);
}
}  // namespace

std::string normal(std::string_view path) {
  // Purely textual, so symbolic links are not followed: "a/./b/../c" becomes "a/c". A trailing
  // separator survives, and "a/b/.." gives "a/".
  return as_path(path).lexically_normal().string();
}

std::string join(std::string_view base, std::string_view more) {
  return (as_path(base) / as_path(more)).string();
}

std::string parent(std::string_view path) {
  return as_path(path).parent_path().string();
}

std::string file_name(std::string_view path) {
  return as_path(path).filename().string();
}

std::string extension(std::string_view path) {
  return as_path(path).extension().string();
}

std::string first_component(std::string_view path) {
  const auto p = as_path(path);
  // An empty path has no first element to dereference. For "/usr/lib" the first element is "/".
  return p.empty() ? std::string() : p.begin()->string();
}

bool is_absolute(std::string_view path) {
  return as_path(path).is_absolute();
}

bool has_root(std::string_view path) {
  // POSIX paths have no root names, so this agrees with is_absolute here.
  return as_path(path).has_root_path();
}

std::string generic(std::string_view path) {
  // A backslash is an ordinary character here and stays as it is.
  return as_path(path).generic_string();
}

}  // namespace shell::paths
