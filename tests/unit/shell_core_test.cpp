// The shell core's pure parts: services by name, the navigation decision, the opener's
// scheme filter and the download file names.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/download_name.hpp"
#include "core/link_click_script.hpp"
#include "core/navigation.hpp"
#include "shell/builder.hpp"
#include "shell/opener.hpp"

namespace {

class NamedService final : public shell::Service {
 public:
  NamedService(std::string name, int generation_number)
      : name_(std::move(name)), generation(generation_number) {}
  [[nodiscard]] std::string_view name() const override { return name_; }
  shell::Result<void> initialize(shell::App&) override { return {}; }

 private:
  std::string name_;

 public:
  int generation;
};

TEST(Builder, AServiceUnderANameAlreadyRegisteredReplacesTheEarlierOne) {
  shell::Builder builder;
  builder.service(std::make_unique<NamedService>("opener", 1))
      .service(std::make_unique<NamedService>("other", 1))
      .service(std::make_unique<NamedService>("opener", 2));
  EXPECT_EQ(builder.service_count(), 2u);
  const auto* opener = dynamic_cast<const NamedService*>(builder.find_service("opener"));
  ASSERT_NE(opener, nullptr);
  EXPECT_EQ(opener->generation, 2);
  EXPECT_EQ(builder.find_service("missing"), nullptr);
}

TEST(Builder, TheOpenerServiceIsRegisteredUnderItsName) {
  shell::Builder builder;
  builder.service(shell::opener::service(true)).service(shell::opener::service(false));
  EXPECT_EQ(builder.service_count(), 1u);
  EXPECT_NE(builder.find_service("opener"), nullptr);
}

TEST(NavigationDecision, ATargetThatDoesNotParseIsCancelledWithoutTheHook) {
  std::vector<std::string> seen;
  shell::NavigationHook hook = [&](const url::Url& target) {
    seen.push_back(target.href());
    return false;
  };
  EXPECT_FALSE(shell::core::allow_top_level_navigation(hook, ""));
  EXPECT_FALSE(shell::core::allow_top_level_navigation(hook, "no scheme here"));
  EXPECT_FALSE(shell::core::allow_top_level_navigation(hook, "https://bad host/"));
  EXPECT_TRUE(seen.empty());

  EXPECT_FALSE(shell::core::allow_top_level_navigation(hook, "HTTPS://Example.COM/a b"));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], "https://example.com/a%20b");  // the hook gets the parsed URL
}

TEST(NavigationDecision, WithoutAHookEverythingGoesAhead) {
  EXPECT_TRUE(shell::core::allow_top_level_navigation({}, "file:///etc/passwd"));
}

struct TrustCase {
  const char* address;
  bool trusted;
  const char* judged;  // what the check is asked about; nullptr: not asked
};

TEST(TrustDecision, JudgesTheParsedAddressAndABlobByItsOrigin) {
  const std::vector<TrustCase> cases = {
      {"https://trusted.example/file.pdf", true, "https://trusted.example/file.pdf"},
      {"HTTPS://Other.Example/x", false, "https://other.example/x"},
      {"blob:https://trusted.example/5a7c", true, "https://trusted.example/5a7c"},
      {"blob:https://other.example/5a7c", false, "https://other.example/5a7c"},
      {"blob:null/5a7c", false, nullptr},
      {"blob:data:text/plain,x", false, nullptr},
      {"", false, nullptr},
      {"not an address", false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    std::vector<std::string> asked;
    shell::TrustCheck check = [&](const url::Url& address) {
      asked.push_back(address.href());
      return address.host() == "trusted.example";
    };
    EXPECT_EQ(shell::core::is_trusted(check, c.address), c.trusted);
    if (c.judged != nullptr) {
      EXPECT_EQ(asked, std::vector<std::string>{c.judged});
    } else {
      EXPECT_TRUE(asked.empty());
    }
  }
}

TEST(TrustDecision, WithoutACheckEveryAddressIsTrusted) {
  EXPECT_TRUE(shell::core::is_trusted({}, "https://anywhere.example/"));
}

TEST(Opener, HandsOverOnlyWebMailAndPhoneAddresses) {
  const std::set<std::string> handed = {"http://example.com/", "https://example.com/",
                                        "mailto:a@example.com", "tel:+34900000000"};
  const std::vector<std::string> all = {
      "http://example.com/", "https://example.com/",  "mailto:a@example.com", "tel:+34900000000",
      "file:///etc/passwd",  "smb://server/share",    "ms-msdt:/id",          "search-ms:query=x",
      "vornak://open",       "C:\\Windows\\calc.exe", "javascript:alert(1)",  "data:text/plain,x",
      "ftp://example.com/",  "app://local/index.html"};
  for (const auto& text : all) {
    auto parsed = url::parse(text);
    ASSERT_TRUE(parsed) << text;
    EXPECT_EQ(shell::opener::hands_over(*parsed), handed.contains(text)) << text;
    if (!handed.contains(text)) {
      EXPECT_FALSE(shell::opener::open_url(*parsed)) << text;
    }
  }
}

TEST(Opener, TheLinkClickScriptSendsTheOpenUrlCommand) {
  EXPECT_NE(shell::core::kLinkClickScript.find(shell::core::kOpenUrlCommand), std::string::npos);
}

struct DownloadCase {
  const char* suggested;
  std::vector<std::string> existing;
  const char* expected;
};

class DownloadNames : public testing::TestWithParam<DownloadCase> {};

TEST_P(DownloadNames, NeverNameAnExistingFileNorLeaveTheFolder) {
  const std::filesystem::path folder = "/home/u/Descargas";
  const auto& c = GetParam();
  auto path = shell::core::unique_download_path(
      folder, c.suggested, [&](const std::filesystem::path& candidate) {
        return std::ranges::find(c.existing, candidate.filename().string()) != c.existing.end();
      });
  EXPECT_EQ(path, folder / c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DownloadNames,
    testing::Values(
        DownloadCase{"factura.pdf", {}, "factura.pdf"},
        DownloadCase{"factura.pdf", {"factura.pdf"}, "factura (1).pdf"},
        DownloadCase{"factura.pdf", {"factura.pdf", "factura (1).pdf"}, "factura (2).pdf"},
        DownloadCase{"informe", {"informe"}, "informe (1)"},
        DownloadCase{".env", {".env"}, ".env (1)"}, DownloadCase{"../../.bashrc", {}, ".bashrc"},
        DownloadCase{"C:\\Users\\x\\evil.exe", {}, "evil.exe"}, DownloadCase{"", {}, "download"},
        DownloadCase{"..", {}, "download"}, DownloadCase{"dir/", {}, "download"}));

}  // namespace
