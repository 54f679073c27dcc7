// Application protocols: a trusted top document, once per user gesture; frames nothing.
#include <gtest/gtest.h>

#include <string>

#include "core/app_protocol.hpp"

namespace {

using shell::OriginTrust;
using shell::core::AppProtocolAnswer;
using shell::core::AppProtocolRequest;
using shell::core::Position;

struct Case {
  const char* name;
  AppProtocolRequest request;
  AppProtocolAnswer answer;
};

class AppProtocols : public testing::TestWithParam<Case> {};

TEST_P(AppProtocols, AreAnsweredByPositionTrustAndGesture) {
  EXPECT_EQ(shell::core::answer_app_protocol(GetParam().request), GetParam().answer);
}

constexpr auto S = OriginTrust::service, P = OriginTrust::partner, U = OriginTrust::untrusted;
constexpr auto top = Position::top, frame = Position::frame;
constexpr auto refuse = AppProtocolAnswer::refuse, hand_over = AppProtocolAnswer::hand_over,
               prompt = AppProtocolAnswer::engine_prompt;

INSTANTIATE_TEST_SUITE_P(
    Cases, AppProtocols,
    testing::Values(Case{"ServiceTopMailto", {S, top, true, false, true}, hand_over},
                    Case{"PartnerTopTel", {P, top, true, false, true}, hand_over},
                    Case{"ServiceTopOtherApp", {S, top, true, false, false}, prompt},
                    Case{"StrangerTop", {U, top, true, false, true}, refuse},
                    Case{"ServiceFrame", {S, frame, true, false, true}, refuse},
                    Case{"ServiceFrameOtherApp", {S, frame, true, false, false}, refuse},
                    Case{"PartnerFrame", {P, frame, true, false, true}, refuse},
                    Case{"StrangerFrame", {U, frame, true, false, true}, refuse},
                    Case{"NoGesture", {S, top, false, false, true}, refuse},
                    Case{"NoGestureOtherApp", {S, top, false, false, false}, refuse},
                    Case{"GestureSpent", {S, top, true, true, true}, refuse},
                    Case{"GestureSpentOtherApp", {S, top, true, true, false}, refuse}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
