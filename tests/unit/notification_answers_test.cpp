// The remembered answers to "may this site show notifications?": the file's lines, the answer
// a site gets, and a changed answer written back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/notification_answers.hpp"

namespace {

using shell::core::NotificationAnswer;

// Checks the plain-text record of per-origin verdicts at three levels: the parser alone, the
// in-memory list with its set, find and format functions, and the class that keeps the list in a
// file. The parser cases compare the whole resulting vector, so order counts as well as content.
// The later tests chain the functions: change a list, format it, parse it again. The last one
// makes a new object for each write, so an answer cannot simply rest in a member.
struct ReadCase {
  const char* what;
  std::string text;
  std::vector<NotificationAnswer> expected;

  // GoogleTest finds this by argument-dependent lookup and prints the short label when a case
  // fails, not the raw contents, which may hold NUL bytes.
  friend void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.what; }
};

class AnswerFiles : public testing::TestWithParam<ReadCase> {};

TEST_P(AnswerFiles, ReadOnlyWellFormedLines) {
  EXPECT_EQ(shell::core::parse_notification_answers(GetParam().text), GetParam().expected);
}

// The last case passes its length, 9, because the text starts with a NUL byte and would otherwise
// end there as an empty string.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnswerFiles,
    testing::Values(
        ReadCase{"empty", "", {}},
        ReadCase{"both",
                 "allow https://a.example\ndeny https://b.example\n",
                 {{"https://a.example", true}, {"https://b.example", false}}},
        ReadCase{"no final newline", "deny https://b.example", {{"https://b.example", false}}},
        ReadCase{"blanks and carriage returns",
                 "  allow\thttps://a.example  \r\n\n",
                 {{"https://a.example", true}}},
        // anything else is skipped, not guessed at
        ReadCase{"other verdicts", "Allow https://a.example\nyes https://b.example\n", {}},
        ReadCase{"missing origin", "allow\nallow \n", {}},
        ReadCase{"extra words",
                 "allow https://a.example deny\nallow https://b.example\n",
                 {{"https://b.example", true}}},
        ReadCase{"binary junk", std::string("\0allow x\xff", 9), {}}),
    [](const auto& named) {
      // GoogleTest takes only letters, digits and underscores in a case name, and no duplicates.
      // "no final newline" becomes "no_final_newline"; a label with a hyphen would be refused.
      std::string name = named.param.what;
      std::ranges::replace(name, ' ', '_');
      return name;
    });

TEST(NotificationAnswers, AChangedAnswerReplacesTheOldOneAndReadsBack) {
  std::vector<NotificationAnswer> answers = {{"https://a.example", true},
                                             {"https://b.example", false}};
  // Changing an answer also moves it: a.example leaves the front and is appended, which gives the
  // order b, a, c expected below.
  shell::core::set_notification_answer(answers, "https://a.example", false);
  shell::core::set_notification_answer(answers, "https://c.example", true);
  const std::vector<NotificationAnswer> expected = {
      {"https://b.example", false}, {"https://a.example", false}, {"https://c.example", true}};
  EXPECT_EQ(answers, expected);
  EXPECT_EQ(
      shell::core::parse_notification_answers(shell::core::format_notification_answers(answers)),
      expected);

  struct Lookup {
    const char* origin;
    std::optional<bool> answer;
  };
  // An origin matches only as a whole, so another port or scheme finds nothing. nullopt (never
  // answered) stays distinct from false (denied).
  for (const auto& [origin, answer] :
       {Lookup{"https://a.example", false}, Lookup{"https://c.example", true},
        Lookup{"https://d.example", std::nullopt}, Lookup{"https://a.example:8443", std::nullopt},
        Lookup{"http://a.example", std::nullopt}}) {
    EXPECT_EQ(shell::core::find_notification_answer(answers, origin), answer) << origin;
  }
}

// An origin that would not read back as itself is not written: "x\nallow https://evil" must
// not become an answer for another site.
TEST(NotificationAnswers, AnOriginThatWouldNotReadBackIsNotWritten) {
  // Written raw, the first entry would read back as two lines, the second as a line with an extra
  // word and the third as a verdict without an origin.
  const std::vector<NotificationAnswer> answers = {{"https://a.example\nallow https://evil", false},
                                                   {"https://a b", true},
                                                   {"", true},
                                                   {"https://ok.example", true}};
  EXPECT_EQ(shell::core::format_notification_answers(answers), "allow https://ok.example\n");
}

class AnswerFile : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/notification-answers-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string text_of(const std::filesystem::path& file) const {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::filesystem::path folder_;
};

TEST_F(AnswerFile, RemembersAcrossInstancesInAFolderItMakes) {
  const auto file = folder_ / "data" / "app" / "notification-permissions";
  EXPECT_EQ(shell::core::NotificationAnswers(file).answer("https://a.example"), std::nullopt);
  shell::core::NotificationAnswers(file).remember("https://a.example", true);
  shell::core::NotificationAnswers(file).remember("https://b.example", false);
  shell::core::NotificationAnswers(file).remember("https://a.example", false);
  const shell::core::NotificationAnswers again(file);
  EXPECT_EQ(again.answer("https://a.example"), false);
  EXPECT_EQ(again.answer("https://b.example"), false);
  // The exact bytes show one line per origin, with the re-answered a.example last.
  EXPECT_EQ(text_of(file), "deny https://b.example\ndeny https://a.example\n");
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".new"));
}

}  // namespace
