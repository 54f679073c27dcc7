// Application protocols: a trusted top document, once per user gesture; frames nothing.
#include <gtest/gtest.h>

#include <string>

#include "core/app_protocol.hpp"

namespace {

using shell::OriginTrust;
using shell::core::AppProtocolAnswer;
using shell::core::AppProtocolRequest;
using shell::core::Position;

// Checks which answer a page gets when it asks to open an application protocol. Each row pairs a
// request with its expected answer, and a single parameterized test passes the request to
// answer_app_protocol, which gets everything it decides on from that request. The rows change one
// condition at a time from a request that is handed over, so a failing row points at the condition
// that broke.
struct AppProtocolCase {
  const char* name;
  AppProtocolRequest request;
  AppProtocolAnswer answer;
};

class AppProtocols : public testing::TestWithParam<AppProtocolCase> {};

TEST_P(AppProtocols, AreAnsweredByPositionTrustAndGesture) {
  EXPECT_EQ(shell::core::answer_app_protocol(GetParam().request), GetParam().answer);
}

constexpr auto S = OriginTrust::Service, P = OriginTrust::Partner, U = OriginTrust::Untrusted;
constexpr auto top = Position::Top, frame = Position::Frame;
constexpr auto refuse = AppProtocolAnswer::Refuse, hand_over = AppProtocolAnswer::HandOver,
               prompt = AppProtocolAnswer::EnginePrompt;

// The three flags in each request are, in order: a gesture was made, that gesture is already
// spent, and the target is of the mailto or tel kind. The last flag only chooses between hand_over
// and prompt; with a frame, or with no unspent gesture, both values are refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppProtocols,
    testing::Values(AppProtocolCase{"ServiceTopMailto", {S, top, true, false, true}, hand_over},
                    AppProtocolCase{"PartnerTopTel", {P, top, true, false, true}, hand_over},
                    AppProtocolCase{"ServiceTopOtherApp", {S, top, true, false, false}, prompt},
                    AppProtocolCase{"StrangerTop", {U, top, true, false, true}, refuse},
                    AppProtocolCase{"ServiceFrame", {S, frame, true, false, true}, refuse},
                    AppProtocolCase{"ServiceFrameOtherApp", {S, frame, true, false, false}, refuse},
                    AppProtocolCase{"PartnerFrame", {P, frame, true, false, true}, refuse},
                    AppProtocolCase{"StrangerFrame", {U, frame, true, false, true}, refuse},
                    AppProtocolCase{"NoGesture", {S, top, false, false, true}, refuse},
                    AppProtocolCase{"NoGestureOtherApp", {S, top, false, false, false}, refuse},
                    AppProtocolCase{"GestureSpent", {S, top, true, true, true}, refuse},
                    AppProtocolCase{"GestureSpentOtherApp", {S, top, true, true, false}, refuse}),
    [](const auto& named) { return std::string(named.param.name); });

}  // namespace
