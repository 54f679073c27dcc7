// Runs a table of paths through the shell's Windows path rules and through the C++ runtime's
// std::filesystem::path (read from and written as UTF-8), and prints every answer that
// differs. Exit status 1 when any does. Also prints, for information, where a path read
// from a narrow string (the runtime's own conversion) does not come back as it went in.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "paths/lexical.hpp"

namespace {
namespace fs = std::filesystem;

// Goes through char8_t so that the path constructor takes the bytes as UTF-8; a plain std::string
// would be read with the runtime's narrow conversion, which main measures separately.
fs::path from_utf8(const std::string& text) {
  return fs::path(std::u8string(text.begin(), text.end()));
}

// The way back from from_utf8: u8string() gives UTF-8 whatever the narrow encoding is, and the
// copy into a plain string lets both sides compare as std::string.
std::string utf8(const fs::path& path) {
  const auto text = path.u8string();
  return {text.begin(), text.end()};
}

std::string yes_no(bool value) {
  return value ? "true" : "false";
}

// Each entry goes through every check alone and is then joined with every entry, itself included,
// so the joins grow with the square of the table. A hex escape swallows all hex digits after it: a
// digit or a letter from a to f straight behind one needs a split literal.
const std::vector<std::string> kPaths = {
    "",
    ".",
    "..",
    "a",
    "a/",
    "a\\",
    "a/b",
    "a\\b",
    "a/b\\c",
    "a//b",
    "a\\\\b/",
    "a/./b",
    "a/.",
    "./a",
    "./",
    "a/..",
    "a/../",
    "a/b/..",
    "a/b/../..",
    "a/b/../../..",
    "../a",
    "../..",
    ".././..",
    "../a/../..",
    "a/./..",
    "../.",
    "a/../../b",
    "/",
    "\\",
    "/a",
    "\\a\\b\\",
    "/..",
    "/../a",
    "///a",
    "//",
    "///",
    "/\\",
    "C://",
    "C:\\/a",
    "C:",
    "C:\\",
    "C:/",
    "c:\\a\\b",
    "C:/a/b/",
    "C:a",
    "C:a\\b",
    "C:..",
    "C:../..",
    "C:.",
    "C:\\..",
    "C:\\a\\..\\..\\b",
    "C:\\\\a",
    "C:\\a/b\\./c/../d.txt",
    "\\\\server",
    "\\\\server\\",
    "\\\\server\\share",
    "\\\\server\\share\\",
    "\\\\server\\share\\dir\\..\\f.txt",
    "//server/share/x",
    "/\\server\\share",
    "\\/server",
    "\\\\?\\C:\\a",
    "\\\\.\\pipe\\x",
    "file.txt",
    "archive.tar.gz",
    "a.b/c",
    "a/b.",
    ".hidden",
    "a/.hidden",
    "a/.hidden.txt",
    "..txt",
    "a/...",
    "a b/c d.txt",
    "A\xc3\xb1o/\xc3\xb1.txt",
    "C:\\Usuarios\\Jos\xc3\xa9\\Im\xc3\xa1genes\\",
    "\xc3\xb1:\\x",
    "\xe2\x82\xac:rest",
    "\xf0\x9f\x98\x80/\xf0\x9f\x98\x80.\xf0\x9f\x98\x80",
    "\xf0\x9f\x98\x80:x",
    "a:b:c",
    "1:/x",
};

// One rule answered twice, by std::filesystem and by shell::paths. Both sides take and give UTF-8
// text, so string equality is the whole comparison.
struct Check {
  const char* name;
  std::function<std::string(const std::string&)> reference;
  std::function<std::string(const std::string&)> ours;
};

// is_absolute and has_root differ on Windows: "C:a" and "/a" each have a root but are not
// absolute, which takes both a root name and a root directory.
const std::vector<Check> kChecks = {
    {"normal", [](const std::string& p) { return utf8(from_utf8(p).lexically_normal()); },
     [](const std::string& p) { return shell::paths::normal(p); }},
    {"parent", [](const std::string& p) { return utf8(from_utf8(p).parent_path()); },
     [](const std::string& p) { return shell::paths::parent(p); }},
    {"file_name", [](const std::string& p) { return utf8(from_utf8(p).filename()); },
     [](const std::string& p) { return shell::paths::file_name(p); }},
    {"extension", [](const std::string& p) { return utf8(from_utf8(p).extension()); },
     [](const std::string& p) { return shell::paths::extension(p); }},
    {"first_component",
     [](const std::string& p) {
       const auto path = from_utf8(p);
       // An empty path has begin() equal to end(), which must not be dereferenced; the empty
       // string stands for no component.
       return path.empty() ? std::string() : utf8(*path.begin());
     },
     [](const std::string& p) { return shell::paths::first_component(p); }},
    {"is_absolute", [](const std::string& p) { return yes_no(from_utf8(p).is_absolute()); },
     [](const std::string& p) { return yes_no(shell::paths::is_absolute(p)); }},
    {"has_root", [](const std::string& p) { return yes_no(from_utf8(p).has_root_path()); },
     [](const std::string& p) { return yes_no(shell::paths::has_root(p)); }},
    {"generic",
     [](const std::string& p) {
       const auto text = from_utf8(p).generic_u8string();
       return std::string(text.begin(), text.end());
     },
     [](const std::string& p) { return shell::paths::generic(p); }},
};

// Summed over the single-path checks and the joins; main derives the exit status from it.
int differences = 0;

void compare(const std::string& what, const std::string& input, const std::string& reference,
             const std::string& ours) {
  if (reference == ours) return;
  ++differences;
  std::printf("DIFFERS %s(\"%s\"): std::filesystem \"%s\", ours \"%s\"\n", what.c_str(),
              input.c_str(), reference.c_str(), ours.c_str());
}

}  // namespace

int main() {
  for (const auto& path : kPaths) {
    for (const auto& check : kChecks)
      compare(check.name, path, check.reference(path), check.ours(path));
  }
  // Every pair, both ways round, through the join rules.
  for (const auto& base : kPaths) {
    for (const auto& more : kPaths) {
      // The text between the two paths closes and reopens the quotes that compare prints round its
      // input, so "a" and "C:/" show as join("a", "C:/"). In that pair the second path is
      // absolute, so operator/ drops the first and gives "C:/".
      compare("join", base + "\", \"" + more, utf8(from_utf8(base) / from_utf8(more)),
              shell::paths::join(base, more));
    }
  }
  int mangled = 0;
  for (const auto& path : kPaths) {
    // Both directions use the narrow conversion here, so the result depends on the runtime; it is
    // counted apart from differences and leaves the exit status alone.
    if (fs::path(path).string() != path) {
      ++mangled;
      std::printf("narrow route changes \"%s\" into \"%s\"\n", path.c_str(),
                  fs::path(path).string().c_str());
    }
  }
  std::printf("%d answers differ; the narrow route changes %d paths\n", differences, mangled);
  return differences == 0 ? 0 : 1;
}
