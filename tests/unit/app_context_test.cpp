// The values baked into the application context.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_context.hpp"
#include "shell/config.hpp"

namespace {

// Builds the application context once for the whole suite and checks the values in it, from
// identity strings to the size of the permission table. The tests share that one context and read
// it through a const reference, so none of them depends on the order they run in. The context is
// made with an empty asset table, which keeps the expectations to what the application itself
// supplies. A separate table of texts then checks version parsing, valid and refused alike.
class ContextValues : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    context_.emplace(vornak::build_application_context(shell::AssetTable{}, {}));
  }
  static void TearDownTestSuite() { context_.reset(); }
  static const shell::Context& context() { return *context_; }

 private:
  // Optional so that construction waits for SetUpTestSuite; context() dereferences it unchecked
  // and is therefore valid only between set-up and tear-down of the suite.
  static inline std::optional<shell::Context> context_;
};

TEST_F(ContextValues, Identity) {
  const auto& config = context().config;
  EXPECT_EQ(config.product_name, "Vornak Pro Desktop");
  EXPECT_EQ(config.main_binary_name, std::nullopt);
  EXPECT_EQ(config.version, "0.2.0");
  EXPECT_EQ(config.identifier, "es.vornak.desktop");
}

TEST_F(ContextValues, ApplicationAndSecuritySections) {
  const auto& app = context().config.app;
  EXPECT_TRUE(app.windows.empty());
  EXPECT_EQ(app.security.csp, std::nullopt);
  EXPECT_EQ(app.security.dev_csp, std::nullopt);
  EXPECT_FALSE(app.security.freeze_prototype);
  EXPECT_FALSE(app.security.local_file_protocol.enabled);
  EXPECT_TRUE(app.security.local_file_protocol.scope.empty());
  EXPECT_EQ(app.security.pattern, shell::MessagingPattern::Plain);
  EXPECT_TRUE(app.security.capabilities.empty());
  EXPECT_TRUE(app.security.headers.empty());
  EXPECT_FALSE(app.tray.has_value());
  EXPECT_FALSE(app.global_object);
  EXPECT_TRUE(context().global_object_scripts.empty());
  EXPECT_TRUE(context().config.modules.empty());
}

TEST_F(ContextValues, BuildAndBundleSections) {
  const auto& config = context().config;
  EXPECT_EQ(config.build.frontend_dist, "../splash");
  EXPECT_EQ(config.build.dev_url, std::nullopt);
  const std::vector<std::string> icons = {
      "icons/32x32.png", "icons/64x64.png", "icons/128x128.png", "icons/128x128@2x.png",
      "icons/icon.png",  "icons/icon.ico",  "icons/icon.icns"};
  EXPECT_EQ(config.bundle.icons, icons);
  const auto& mode = config.bundle.windows.webview_install_mode;
  EXPECT_EQ(mode.kind, shell::WebviewInstallKind::DownloadBootstrapper);
  EXPECT_TRUE(mode.silent);
  EXPECT_TRUE(mode.fixed_runtime_path.empty());
  const auto& bundle = config.bundle;
  // One set field is enough to fail this, and the failure message does not tell which one it was.
  EXPECT_FALSE(bundle.publisher || bundle.homepage || bundle.copyright || bundle.license ||
               bundle.category || bundle.short_description || bundle.long_description);
  EXPECT_TRUE(bundle.resources.empty() && bundle.external_binaries.empty() &&
              bundle.file_associations.empty());
}

TEST_F(ContextValues, PackageInformationByteForByte) {
  const auto& info = context().package_info;
  EXPECT_EQ(info.name, "Vornak Pro Desktop");
  // The extra parentheses keep the commas inside the braces from being read as separate macro
  // arguments.
  EXPECT_EQ(info.version, (shell::SemVer{0, 2, 0, "", ""}));
  EXPECT_EQ(info.authors, "");
  EXPECT_EQ(info.package_name, "vornak-desktop");
  // U+2014 EM DASH is E2 80 94 in UTF-8.
  EXPECT_EQ(info.description, "Vornak \xE2\x80\x94 panel de negocio de escritorio");
  // Counts bytes, not characters: the text has 39 characters, and the dash takes three bytes,
  // giving 41.
  EXPECT_EQ(info.description.size(), 41u);
}

TEST_F(ContextValues, IconsAssetsAndPermissions) {
  EXPECT_FALSE(context().app_icon.has_value());
  // The pointer must be set even though the fixture passed an empty asset table.
  ASSERT_NE(context().assets, nullptr);
  // The authority carries the resolved table of the application's one capability.
  EXPECT_EQ(context().authority.table().allowed.size(), 92u);
  EXPECT_TRUE(context().authority.table().denied.empty());
}

// An empty expected value means that the text must be refused.
struct SemVerCase {
  const char* text;
  std::optional<shell::SemVer> expected;
};

class SemVerTable : public testing::TestWithParam<SemVerCase> {};

TEST_P(SemVerTable, Parses) {
  EXPECT_EQ(shell::parse_semver(GetParam().text), GetParam().expected) << GetParam().text;
}

// A leading zero is refused in a version number (01.2.0) and in a numeric pre-release part
// (1.2.0-01), but kept as text in build metadata (+001). The last row has a number beyond 32 bits,
// which must be refused rather than wrapped.
INSTANTIATE_TEST_SUITE_P(
    Texts, SemVerTable,
    testing::Values(SemVerCase{"0.2.0", shell::SemVer{0, 2, 0, "", ""}},
                    SemVerCase{"10.20.30", shell::SemVer{10, 20, 30, "", ""}},
                    SemVerCase{"1.0.0-rc.1+build.5", shell::SemVer{1, 0, 0, "rc.1", "build.5"}},
                    SemVerCase{"1.0.0+001", shell::SemVer{1, 0, 0, "", "001"}},
                    SemVerCase{"0.2", std::nullopt}, SemVerCase{"0.2.0.0", std::nullopt},
                    SemVerCase{"01.2.0", std::nullopt}, SemVerCase{"1.2.0-01", std::nullopt},
                    SemVerCase{"1.2.0-", std::nullopt}, SemVerCase{"1.2.0-a..b", std::nullopt},
                    SemVerCase{"v1.2.0", std::nullopt}, SemVerCase{"", std::nullopt},
                    SemVerCase{"1.2.99999999999", std::nullopt}));

}  // namespace
