// What the opener hands to the desktop: nothing that can split the handler's command line,
// and no mailto: field beyond composing a message.
#include <gtest/gtest.h>

#include <string>

#include "core/handover_text.hpp"
#include "url/url.hpp"

namespace {

struct HandoverCase {
  std::string address;
  std::string handed_over;
};

class Handover : public testing::TestWithParam<HandoverCase> {};

TEST_P(Handover, EncodesAndKeepsOnlyComposingFields) {
  const auto& c = GetParam();
  const auto parsed = url::parse(c.address);
  ASSERT_TRUE(parsed) << c.address;
  EXPECT_EQ(shell::core::handover_text(*parsed), c.handed_over);
}

INSTANTIATE_TEST_SUITE_P(
    Encoding, Handover,
    testing::Values(
        HandoverCase{"https://refused.example/page?x=1#top",
                     "https://refused.example/page?x=1#top"},
        // the URL Standard leaves these raw in opaque paths, queries and fragments
        HandoverCase{
            "mailto:x@evil.example\" /a \"C:\\Users\\ana\\Documents\\nominas.pdf",
            "mailto:x@evil.example%22%20/a%20%22C:%5CUsers%5Cana%5CDocuments%5Cnominas.pdf"},
        HandoverCase{"https://e.example/?q=<a>\"b\"^`{|}\\",
                     "https://e.example/?q=%3Ca%3E%22b%22%5E%60%7B%7C%7D%5C"},
        HandoverCase{"https://e.example/#a b{c}", "https://e.example/#a%20b%7Bc%7D"},
        HandoverCase{"tel:+34 900 000 000", "tel:+34%20900%20000%20000"},
        // escapes already made stay; a lone percent sign is escaped itself
        HandoverCase{"https://e.example/a%20b?c=%zz&d=50%",
                     "https://e.example/a%20b?c=%25zz&d=50%25"},
        // non-ASCII bytes of an opaque path
        HandoverCase{"mailto:se\xC3\xB1or@example.com", "mailto:se%C3%B1or@example.com"},
        // the reserved and unreserved characters stay
        HandoverCase{"https://e.example/a-._~!$&'()*+,;=:@/?b=[]",
                     "https://e.example/a-._~!$&'()*+,;=:@/?b=[]"}));

INSTANTIATE_TEST_SUITE_P(
    MailtoFields, Handover,
    testing::Values(
        HandoverCase{"mailto:soporte@vornak.es?subject=Hola",
                     "mailto:soporte@vornak.es?subject=Hola"},
        HandoverCase{"mailto:a@example.com?cc=b@example.com&bcc=c@example.com&subject=S&body=B"
                     "&in-reply-to=%3Cid@example.com%3E&to=d@example.com",
                     "mailto:a@example.com?cc=b@example.com&bcc=c@example.com&subject=S&body=B"
                     "&in-reply-to=%3Cid@example.com%3E&to=d@example.com"},
        HandoverCase{"mailto:x@example.com?attach=/home/ana/.ssh/id_ed25519",
                     "mailto:x@example.com"},
        HandoverCase{"mailto:x@example.com?subject=Hi&attachment=/etc/passwd&body=B",
                     "mailto:x@example.com?subject=Hi&body=B"},
        HandoverCase{"mailto:x@example.com?attach=a&subject=Hi", "mailto:x@example.com?subject=Hi"},
        // names compare decoded and in any case
        HandoverCase{"mailto:x@example.com?%61ttach=/etc/passwd&SUBJECT=A&%73ubject=B",
                     "mailto:x@example.com?SUBJECT=A&%73ubject=B"},
        HandoverCase{"mailto:x@example.com?ATTACH=/a&x-mailer=1&&=&subject",
                     "mailto:x@example.com?subject"},
        // no fragment: RFC 6068 has none
        HandoverCase{"mailto:x@example.com?subject=A#?attach=/etc/passwd",
                     "mailto:x@example.com?subject=A"},
        HandoverCase{"mailto:?to=x@example.com&body=a%20b",
                     "mailto:?to=x@example.com&body=a%20b"}));

}  // namespace
