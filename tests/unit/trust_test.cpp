// The window's trust decisions: which origin is which, where a document is, and the answer to
// each question a page can ask.
#include <gtest/gtest.h>

#include <string>

#include "core/trust.hpp"
#include "url/url.hpp"

namespace {

using shell::OriginTrust;
using shell::core::ChallengeAnswer;
using shell::core::PermissionKind;
using shell::core::Position;

// Follows a trust decision through its stages, each with its own table. An address is reduced to
// its origin and handed to a classifier, which gives a trust level; two addresses are compared by
// origin to tell the top document from a frame; trust and position together then answer each
// question. The stages are tested apart, so the decision rows state trust and position directly
// instead of deriving them from addresses.
struct SourceCase {
  std::string address;
  OriginTrust trust;
  std::string seen;  // what the classifier was called with; empty: no call
};

class Sources : public testing::TestWithParam<SourceCase> {};

// The classifier stands in for the application's own and records the origin it was given. The test
// can therefore check both the resulting trust and what the classifier was allowed to see.
TEST_P(Sources, AreClassifiedByTheirOrigin) {
  const auto& c = GetParam();
  // Stays empty unless the classifier runs, which is how a row with an empty expectation proves
  // that it was not called.
  std::string seen;
  const shell::OriginClassifier classify = [&](const url::Url& origin) {
    seen = origin.href();
    if (origin.host() == "vornak.es") return OriginTrust::Service;
    if (origin.host() == "js.stripe.com") return OriginTrust::Partner;
    return OriginTrust::Untrusted;
  };
  EXPECT_EQ(shell::core::classify_source(classify, c.address), c.trust);
  EXPECT_EQ(seen, c.seen);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Sources,
    testing::Values(
        SourceCase{"https://vornak.es/facturas/1?x#y", OriginTrust::Service, "https://vornak.es/"},
        SourceCase{"https://vornak.es:8443", OriginTrust::Service, "https://vornak.es:8443/"},
        SourceCase{"blob:https://vornak.es/0b1c", OriginTrust::Service, "https://vornak.es/"},
        SourceCase{"https://js.stripe.com/v3/", OriginTrust::Partner, "https://js.stripe.com/"},
        SourceCase{"blob:https://evil.example/0b1c", OriginTrust::Untrusted,
                   "https://evil.example/"},
        SourceCase{"https://evil.example/", OriginTrust::Untrusted, "https://evil.example/"},
        SourceCase{"data:application/pdf;base64,JVBERi0=", OriginTrust::Untrusted, ""},
        SourceCase{"blob:null/0b1c", OriginTrust::Untrusted, ""},
        SourceCase{"about:blank", OriginTrust::Untrusted, ""},
        SourceCase{"null", OriginTrust::Untrusted, ""},
        SourceCase{"", OriginTrust::Untrusted, ""}));

// With a classifier, a data address is Untrusted; without one, even that is the Service, so the
// missing classifier has to be noticed before the origin is looked at.
TEST(Sources, WithoutAClassifierEverySourceIsTheService) {
  EXPECT_EQ(shell::core::classify_source({}, "data:,x"), OriginTrust::Service);
}

// Both addresses are plain text, since either may be empty or have no usable origin.
struct PositionCase {
  const char* asking;
  const char* top;
  Position position;
};

class Positions : public testing::TestWithParam<PositionCase> {};

// Position says nothing about trust: a partner's page that is itself the top document is Top as
// well. Paths do not count, so "/a" and "/dashboard/" on one host match.
TEST_P(Positions, AreTheTopOnlyForTheTopDocumentsOrigin) {
  const auto& c = GetParam();
  EXPECT_EQ(shell::core::position_by_origin(c.asking, c.top), c.position)
      << c.asking << " in " << c.top;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Positions,
    testing::Values(
        PositionCase{"https://vornak.es/a", "https://vornak.es/dashboard/", Position::Top},
        PositionCase{"blob:https://vornak.es/0b1c", "https://vornak.es/", Position::Top},
        PositionCase{"https://js.stripe.com/x", "https://js.stripe.com/pay", Position::Top},
        // another host, port or scheme of the same site is another origin
        PositionCase{"https://js.stripe.com/x", "https://vornak.es/", Position::Frame},
        PositionCase{"https://app.vornak.es/", "https://vornak.es/", Position::Frame},
        PositionCase{"https://vornak.es:8443/", "https://vornak.es/", Position::Frame},
        PositionCase{"http://vornak.es/", "https://vornak.es/", Position::Frame},
        // opaque origins equal nothing, themselves included
        PositionCase{"data:text/html,x", "data:text/html,x", Position::Frame},
        PositionCase{"about:blank", "about:blank", Position::Frame},
        PositionCase{"", "", Position::Frame},
        PositionCase{"https://vornak.es/", "", Position::Frame}));

// One row per kind of origin and position: every question's answer.
struct DecisionCase {
  OriginTrust trust;
  Position position;
  bool trusted;        // script dialogs, challenges, downloads, external launches
  bool notifications;  // the service alone: a grant is the origin's, in every frame after it
};

class Decisions : public testing::TestWithParam<DecisionCase> {};

// The same trust and position go to every question, so a rule changed for one of them alone fails
// here.
TEST_P(Decisions, AnswerEveryQuestionAlike) {
  const auto& c = GetParam();
  using namespace shell::core;
  EXPECT_EQ(is_trusted(c.trust, c.position), c.trusted);
  EXPECT_EQ(may_show_script_dialog(c.trust, c.position), c.trusted);
  // The last argument tells whether the challenge comes from a proxy. With false, the answer
  // depends on trust and position: Prompt where trusted, Refuse otherwise.
  EXPECT_EQ(answer_challenge(c.trust, c.position, false),
            c.trusted ? ChallengeAnswer::Prompt : ChallengeAnswer::Refuse);
  EXPECT_EQ(may_ask_permission(c.trust, c.position, PermissionKind::Notifications),
            c.notifications);
  EXPECT_EQ(may_start_download(c.trust, c.position), c.trusted);
  EXPECT_EQ(may_launch_external(c.trust, c.position), c.trusted);
  // The proxy's challenge is the engine's, whoever asked; other permissions never are asked.
  EXPECT_EQ(answer_challenge(c.trust, c.position, true), ChallengeAnswer::Prompt);
  // Refused even for the service at the top, the row in which everything else is granted.
  EXPECT_FALSE(may_ask_permission(c.trust, c.position, PermissionKind::Other));
}

// The three trust levels are each paired with both positions. Position matters only to the
// partner, which is trusted at the top and not in a frame. It also separates the two columns: at
// the top it may open dialogs and start downloads, yet may not ask for notifications.
INSTANTIATE_TEST_SUITE_P(
    Table, Decisions,
    testing::Values(DecisionCase{OriginTrust::Service, Position::Top, true, true},
                    DecisionCase{OriginTrust::Service, Position::Frame, true, true},
                    DecisionCase{OriginTrust::Partner, Position::Top, true, false},
                    DecisionCase{OriginTrust::Partner, Position::Frame, false, false},
                    DecisionCase{OriginTrust::Untrusted, Position::Top, false, false},
                    DecisionCase{OriginTrust::Untrusted, Position::Frame, false, false}));

}  // namespace
