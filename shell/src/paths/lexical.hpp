// Lexical path operations on UTF-8 text, with the system's own rules: '/' alone on Linux;
// '/' and '\' as separators and drive letters as root names on Windows (a leading "\\server" is
// a root folder and a name, as the C++ runtime built here reads it), where
// results use '\'. Nothing here touches the disk.
#pragma once

#include <string>
#include <string_view>

namespace shell::paths {

// "." and ".." folded away, separators made one (the system's preferred one); "" stays "",
// and a path that folds to nothing is ".".
[[nodiscard]] std::string normal(std::string_view path);
// `more` appended to `base` with one separator between them; an absolute `more` (or, on
// Windows, one naming another drive) replaces `base`.
[[nodiscard]] std::string join(std::string_view base, std::string_view more);
// Everything before the last component ("a/b" for "a/b/c" and "a/b/"); "" for one name.
[[nodiscard]] std::string parent(std::string_view path);
// The last component; "" when the path ends in a separator or is a root.
[[nodiscard]] std::string file_name(std::string_view path);
// The file name's extension with its dot (".txt"); "" for ".hidden", "." and "..".
[[nodiscard]] std::string extension(std::string_view path);
// The first component: the root name, else the root folder, else the first name.
[[nodiscard]] std::string first_component(std::string_view path);
[[nodiscard]] bool is_absolute(std::string_view path);
// True when the path has a root name or a root folder, so that joining it to a base does
// not keep the whole base.
[[nodiscard]] bool has_root(std::string_view path);
// The path with '/' as its separators.
[[nodiscard]] std::string generic(std::string_view path);

}  // namespace shell::paths
