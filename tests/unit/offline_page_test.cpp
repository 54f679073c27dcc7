// The shell's own page about a failed load (core/offline_page.hpp), shown by both backends:
// whatever the failed address or the engine's error text hold, it shows them only as text.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/offline_page.hpp"

namespace {

using shell::core::LoadProblem;

struct Hostile {
  std::string_view address;
  std::string_view detail;
};

class OfflinePageText : public testing::TestWithParam<Hostile> {};

// Whatever the failed address or the engine's error text hold, the page shows it as text: no
// element, attribute or script of theirs reaches the document.
TEST_P(OfflinePageText, ShowsTheAddressAndTheErrorOnlyAsText) {
  using shell::core::RetryBy;
  const auto& input = GetParam();
  // The button's script is the page's only one, and it only loads the failed address again.
  for (const auto& [retry, script] :
       {std::pair{RetryBy::Reload, "onclick=\"location.reload()\""},
        std::pair{RetryBy::LoadAddress, "onclick=\"location.assign(this.dataset.address)\""}}) {
    const std::string page = shell::core::offline_page_html(LoadProblem::Unreachable, input.address,
                                                            input.detail, retry);
    for (std::string_view raw : {"<script", "<img"}) {
      EXPECT_EQ(page.find(raw), std::string::npos) << raw << " in " << page;
    }
    EXPECT_NE(page.find(script), std::string::npos) << page;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, OfflinePageText,
    testing::Values(Hostile{"https://vornak.es/<script>alert(1)</script>", ""},
                    Hostile{"https://vornak.es/\"><img src=x onerror=alert(1)>", ""},
                    Hostile{"https://vornak.es/x'><img src=x>", "Error: </p><script>x()</script>"},
                    Hostile{"https://<img src=x>/", "'><img src=x onerror=alert(1)>"},
                    Hostile{"not a url <script>", "\"><script>"}));

TEST(OfflinePageText, NamesTheHostOfTheFailedAddress) {
  const std::string page = shell::core::offline_page_html(
      LoadProblem::HostNotFound, "https://app.vornak.es:8443/panel?x=1", "");
  EXPECT_NE(page.find("No se puede conectar con app.vornak.es<"), std::string::npos) << page;
}

TEST(EscapeHtml, ReplacesEveryCharacterThatCanEndTextOrAnAttribute) {
  EXPECT_EQ(shell::core::escape_html(R"(<a href="x" title='y'>&amp;</a>)"),
            "&lt;a href=&quot;x&quot; title=&#39;y&#39;&gt;&amp;amp;&lt;/a&gt;");
  EXPECT_EQ(shell::core::escape_html("mañana, 10 €"), "mañana, 10 €");
}

}  // namespace
