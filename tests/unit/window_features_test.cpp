// The platform-neutral parts of the window's desktop behaviour: the shell's own page about a
// failed load, the zoom steps and the backends' action tables.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "core/offline_page.hpp"
#include "core/shortcuts.hpp"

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

struct ZoomStep {
  double from;
  double in;
  double out;
};

class ZoomSteps : public testing::TestWithParam<ZoomStep> {};

TEST_P(ZoomSteps, GoToTheNextLevelAndStayWithinTheRange) {
  const auto& step = GetParam();
  EXPECT_DOUBLE_EQ(shell::core::zoom_in(step.from), step.in);
  EXPECT_DOUBLE_EQ(shell::core::zoom_out(step.from), step.out);
}

INSTANTIATE_TEST_SUITE_P(Levels, ZoomSteps,
                         testing::Values(ZoomStep{1.0, 1.1, 0.9}, ZoomStep{1.05, 1.1, 1.0},
                                         ZoomStep{3.0, 3.0, 2.5}, ZoomStep{0.3, 0.5, 0.3},
                                         ZoomStep{7.0, 3.0, 3.0}, ZoomStep{0.1, 0.3, 0.3}));

// A backend's handlers land at their actions' indexes whatever order the table lists them in.
TEST(ActionTable, PutsEachHandlerAtItsAction) {
  using shell::core::Action;
  constexpr auto table = shell::core::action_table<int>({
      {Action::Find, 8},
      {Action::Print, 7},
      {Action::Reload, 0},
      {Action::ZoomReset, 6},
      {Action::Back, 2},
      {Action::ZoomOut, 5},
      {Action::ReloadBypassingCache, 1},
      {Action::ZoomIn, 4},
      {Action::Forward, 3},
  });
  for (std::size_t index = 0; index < shell::core::kActionCount; ++index) {
    EXPECT_EQ(table[index], static_cast<int>(index));
  }
}

}  // namespace
