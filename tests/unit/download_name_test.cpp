// The names downloads are saved under, on Linux's and on Windows's rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "core/download_name.hpp"
#include "paths/lexical.hpp"

namespace {

using shell::core::FileNameRules;

struct NameCase {
  std::string suggested;
  FileNameRules rules;
  std::string expected;
};

class SafeNames : public testing::TestWithParam<NameCase> {};

TEST_P(SafeNames, StayOneFileInTheFolder) {
  const auto& c = GetParam();
  const std::string name = shell::core::safe_download_name(c.suggested, c.rules);
  EXPECT_EQ(name, c.expected);
  const std::string folder = "/home/ana/Descargas";
  EXPECT_EQ(shell::paths::parent(shell::core::download_path(folder, c.suggested, 0, c.rules)),
            folder);
  if (c.rules == FileNameRules::Windows) {
    EXPECT_EQ(name.find_first_of(":\\/"), std::string::npos) << name;
  }
}

constexpr auto posix = FileNameRules::Posix;
constexpr auto windows = FileNameRules::Windows;

INSTANTIATE_TEST_SUITE_P(
    Linux, SafeNames,
    testing::Values(
        NameCase{"factura.pdf", posix, "factura.pdf"}, NameCase{"../../.bashrc", posix, "bashrc"},
        NameCase{"C:\\Users\\x\\evil.exe", posix, "evil.exe"}, NameCase{"", posix, "download"},
        NameCase{"..", posix, "download"}, NameCase{".", posix, "download"},
        NameCase{"dir/", posix, "download"}, NameCase{std::string("a\0b.pdf", 7), posix, "ab.pdf"},
        // legal names on Linux stay as they are
        NameCase{"D:evil.exe", posix, "D:evil.exe"}, NameCase{"nul.pdf", posix, "nul.pdf"},
        NameCase{"informe. ", posix, "informe. "},
        // hidden names lose their leading dots; dots only are no name
        NameCase{"...", posix, "download"}, NameCase{"..desktop", posix, "desktop"},
        NameCase{".config.desktop", posix, "config.desktop"}));

// Characters that no file manager shows, on both systems' rules: gone, not replaced.
INSTANTIATE_TEST_SUITE_P(
    Invisible, SafeNames,
    testing::Values(
        // U+202E RIGHT-TO-LEFT OVERRIDE: "factura\u202Efdp.exe" reads "factura exe.pdf"
        NameCase{"factura\xE2\x80\xAE"
                 "fdp.exe",
                 posix, "facturafdp.exe"},
        NameCase{"factura\xE2\x80\xAE"
                 "fdp.exe",
                 windows, "facturafdp.exe"},
        NameCase{"a\xE2\x80\x8E"
                 "b\xE2\x80\x8F"
                 "c.pdf",
                 posix, "abc.pdf"},
        NameCase{"a\xE2\x80\xAA"
                 "b\xE2\x80\xAD"
                 "c.pdf",
                 posix, "abc.pdf"},
        NameCase{"a\xE2\x81\xA6"
                 "b\xE2\x81\xA9"
                 "c.pdf",
                 posix, "abc.pdf"},
        // controls: C0, DEL and C1 (U+0085 NEXT LINE)
        NameCase{"line\nbreak\r\t.pdf", posix, "linebreak.pdf"},
        NameCase{"a\x7F"
                 "b\xC2\x85"
                 "c.pdf",
                 posix, "abc.pdf"},
        NameCase{"\n.bashrc", posix, "bashrc"},
        // neighbours of the removed characters stay
        NameCase{"a\xE2\x80\x90"
                 "b\xC2\xA0"
                 "c.pdf",
                 posix,
                 "a\xE2\x80\x90"
                 "b\xC2\xA0"
                 "c.pdf"},
        NameCase{"\xE2\x80\xAE", posix, "download"},
        // U+061C ARABIC LETTER MARK (bidirectional), U+2028/2029 line and paragraph separators,
        // the zero-width space, non-joiner, joiner, word joiner and U+FEFF
        NameCase{"fdp\xD8\x9C"
                 ".exe",
                 windows, "fdp.exe"},
        NameCase{"a\xE2\x80\xA8"
                 "b\xE2\x80\xA9"
                 "c.pdf",
                 posix, "abc.pdf"},
        NameCase{"a\xE2\x80\x8B"
                 "b\xE2\x80\x8C"
                 "c\xE2\x80\x8D"
                 "d\xE2\x81\xA0"
                 "e\xEF\xBB\xBF"
                 ".pdf",
                 posix, "abcde.pdf"},
        NameCase{"\xEF\xBB\xBF"
                 ".bashrc",
                 posix, "bashrc"},
        // neighbours of these stay (U+061B ARABIC SEMICOLON, U+2027, U+2061, U+FEFE)
        NameCase{"a\xD8\x9B"
                 "b\xE2\x80\xA7"
                 "c\xE2\x81\xA1"
                 "d\xEF\xBB\xBE"
                 ".pdf",
                 posix,
                 "a\xD8\x9B"
                 "b\xE2\x80\xA7"
                 "c\xE2\x81\xA1"
                 "d\xEF\xBB\xBE"
                 ".pdf"}));

INSTANTIATE_TEST_SUITE_P(
    Windows, SafeNames,
    testing::Values(
        NameCase{"factura.pdf", windows, "factura.pdf"},
        NameCase{"C:\\Users\\x\\evil.exe", windows, "evil.exe"},
        // a drive-relative path and an alternate data stream
        NameCase{"D:evil.exe", windows, "D_evil.exe"},
        NameCase{"factura.pdf:hidden.exe", windows, "factura.pdf_hidden.exe"},
        NameCase{"factura.pdf::$DATA", windows, "factura.pdf__$DATA"},
        // device names, with or without an extension, in any case
        NameCase{"CON", windows, "_CON"}, NameCase{"nul.pdf", windows, "_nul.pdf"},
        NameCase{"Aux.tar.gz", windows, "_Aux.tar.gz"}, NameCase{"com1", windows, "_com1"},
        NameCase{"LPT9.txt", windows, "_LPT9.txt"}, NameCase{"nul .txt", windows, "_nul .txt"},
        NameCase{"COM\xC2\xB9.txt", windows, "_COM\xC2\xB9.txt"},
        NameCase{"CONOUT$", windows, "_CONOUT$"}, NameCase{"com10.txt", windows, "com10.txt"},
        NameCase{"console.pdf", windows, "console.pdf"}, NameCase{"nul.pdf.", windows, "_nul.pdf"},
        // trailing dots and spaces, which Windows drops when it opens the file
        NameCase{"evil.exe. . ", windows, "evil.exe"}, NameCase{"informe ", windows, "informe"},
        NameCase{"...", windows, "download"}, NameCase{". .", windows, "download"},
        // other characters Windows refuses
        NameCase{"a<b>c\"d|e?f*g.pdf", windows, "a_b_c_d_e_f_g.pdf"},
        NameCase{"line\nbreak\t.pdf", windows, "linebreak.pdf"},
        // device names and trailing spaces judged on the name as shortened to fit
        NameCase{"CON" + std::string(260, ' ') + "x.pdf", windows, "_CON.pdf"},
        NameCase{"nul" + std::string(300, ' ') + "x", windows, "_nul"},
        NameCase{"informe" + std::string(250, ' ') + "y.pdf", windows, "informe.pdf"}));

// The name as shortened to fit a limit is judged again (here a 20-byte limit).
TEST(SafeNames, AShortenedWindowsNameIsNoDeviceAndEndsInNoSpace) {
  EXPECT_EQ(shell::core::safe_download_name("AUX" + std::string(30, ' ') + "z.txt", windows, 20),
            "_AUX.txt");
  EXPECT_EQ(shell::core::safe_download_name("COM1" + std::string(30, ' ') + "z", windows, 20),
            "_COM1");
  EXPECT_EQ(shell::core::safe_download_name("LPT1" + std::string(30, 'x') + ".txt", windows, 20),
            "LPT1" + std::string(12, 'x') + ".txt");
}

struct NumberedCase {
  std::string name;
  unsigned n;
  std::size_t max_bytes;
  std::string expected;
};

class NumberedNames : public testing::TestWithParam<NumberedCase> {};

TEST_P(NumberedNames, CountAndShortenKeepingTheExtension) {
  const auto& c = GetParam();
  const std::string name = shell::core::numbered_download_name(c.name, c.n, c.max_bytes);
  EXPECT_EQ(name, c.expected);
  EXPECT_LE(name.size(), c.max_bytes);
}

const std::string kLong(300, 'x');
// 100 two-byte characters: a cut may not fall inside one.
const std::string kWide = [] {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "\xC3\xB1";
  return text;
}();

INSTANTIATE_TEST_SUITE_P(
    Cases, NumberedNames,
    testing::Values(
        NumberedCase{"factura.pdf", 0, 255, "factura.pdf"},
        NumberedCase{"factura.pdf", 1, 255, "factura (1).pdf"},
        NumberedCase{"factura.pdf", 12, 255, "factura (12).pdf"},
        NumberedCase{"informe", 1, 255, "informe (1)"}, NumberedCase{".env", 1, 255, ".env (1)"},
        NumberedCase{"archivo.tar.gz", 2, 255, "archivo.tar (2).gz"},
        NumberedCase{kLong + ".pdf", 0, 255, std::string(251, 'x') + ".pdf"},
        NumberedCase{kLong + ".pdf", 3, 255, std::string(247, 'x') + " (3).pdf"},
        NumberedCase{kWide + ".pdf", 0, 25, std::string(kWide, 0, 20) + ".pdf"},
        NumberedCase{kWide + ".pdf", 0, 24, std::string(kWide, 0, 20) + ".pdf"},
        // an "extension" longer than half the room, or than any real one, is part
        // of the name, and a cut name gets no extension from its dots
        NumberedCase{"a." + kLong, 0, 255, "a_" + std::string(253, 'x')},
        NumberedCase{"informe.definitivo-revisado", 1, 255, "informe.definitivo-revisado (1)"},
        NumberedCase{std::string(200, 'A') + ".desktop" + std::string(100, 'B'), 0, 255,
                     std::string(200, 'A') + "_desktop" + std::string(47, 'B')},
        NumberedCase{std::string(247, 'A') + ".desktop" + std::string(100, 'B'), 0, 255,
                     std::string(247, 'A') + "_desktop"},
        NumberedCase{"a.b." + kLong + ".sh", 0, 40, "a.b." + std::string(33, 'x') + ".sh"},
        // a cut that ends in dots or spaces drops them
        NumberedCase{"abc. . def.pdf", 0, 10, "abc.pdf"}));

// A folder as a backend sees it while placing a file: names already there, the longest name
// its file system really takes, and a failure that no name avoids.
struct FolderCase {
  const char* what;
  std::string name;
  std::size_t told_limit;
  std::set<std::string> taken;
  std::size_t real_limit;
  bool broken;
  std::string expected;  // the name placed; empty when none is

  friend void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.what; }
};

class FreeNames : public testing::TestWithParam<FolderCase> {};

TEST_P(FreeNames, TakeTheFirstNameNoFileHas) {
  const auto& c = GetParam();
  std::vector<std::string> tried;
  const auto placed = shell::core::place_under_free_name(
      c.name, c.told_limit, [&](const std::string& candidate, std::string& why) {
        tried.push_back(candidate);
        if (c.broken) {
          why = "Permission denied";
          return shell::core::PlaceOutcome::Failed;
        }
        if (candidate.size() > c.real_limit) return shell::core::PlaceOutcome::NameTooLong;
        if (c.taken.contains(candidate)) return shell::core::PlaceOutcome::NameTaken;
        return shell::core::PlaceOutcome::Placed;
      });
  if (c.expected.empty()) {
    ASSERT_FALSE(placed) << *placed;
    if (c.broken) {
      EXPECT_EQ(placed.error().message(), "Permission denied");
      EXPECT_EQ(tried.size(), 1U);
    }
  } else {
    ASSERT_TRUE(placed) << placed.error().message();
    EXPECT_EQ(*placed, c.expected);
    EXPECT_EQ(tried.back(), c.expected);
  }
  // No name past the limit the folder told is ever tried.
  for (const auto& candidate : tried) EXPECT_LE(candidate.size(), c.told_limit) << candidate;
}

std::set<std::string> numbered_up_to(const std::string& name, unsigned last) {
  std::set<std::string> names;
  for (unsigned n = 0; n <= last; ++n) names.insert(shell::core::numbered_download_name(name, n));
  return names;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FreeNames,
    testing::Values(
        FolderCase{"empty", "factura.pdf", 255, {}, 255, false, "factura.pdf"},
        FolderCase{"one there", "factura.pdf", 255, {"factura.pdf"}, 255, false, "factura (1).pdf"},
        FolderCase{"a gap is used",
                   "factura.pdf",
                   255,
                   {"factura.pdf", "factura (1).pdf", "factura (3).pdf"},
                   255,
                   false,
                   "factura (2).pdf"},
        // other names are no obstacle
        FolderCase{
            "others", "factura.pdf", 255, {"factura", "factura.PDF"}, 255, false, "factura.pdf"},
        // a file system that takes fewer bytes than it says: shorter names, extension kept
        FolderCase{"shorter than told",
                   kLong + ".pdf",
                   255,
                   {},
                   143,
                   false,
                   std::string(139, 'x') + ".pdf"},
        FolderCase{"shorter and taken",
                   kLong + ".pdf",
                   255,
                   {std::string(139, 'x') + ".pdf"},
                   143,
                   false,
                   std::string(135, 'x') + " (1).pdf"},
        // no limit low enough helps: given up, not looped
        FolderCase{"no name fits", "factura.pdf", 255, {}, 3, false, ""},
        FolderCase{"broken", "factura.pdf", 255, {}, 255, true, ""},
        FolderCase{"every name taken", "f", 255, numbered_up_to("f", 10000), 255, false, ""}),
    [](const auto& named) {
      std::string name = named.param.what;
      std::ranges::replace(name, ' ', '_');
      return name;
    });

TEST(FileNameLimits, NeverAboveTheLongestNameMostSystemsTake) {
  const std::pair<long, std::size_t> cases[] = {
      {255, 255}, {143, 143}, {1024, 255}, {0, 255}, {-1, 255}};
  for (const auto& [reported, limit] : cases) {
    EXPECT_EQ(shell::core::file_name_limit(reported), limit) << reported;
  }
}

}  // namespace
