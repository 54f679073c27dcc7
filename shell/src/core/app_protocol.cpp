/*
 * Decides from the request alone: one failed condition refuses it, and only then does the scheme
 * choose between opener and engine prompt.
 */
#include "core/app_protocol.hpp"

namespace shell::core {

AppProtocolAnswer answer_app_protocol(const AppProtocolRequest& request) noexcept {
  if (request.position != Position::Top || !may_launch_external(request.initiator, Position::Top) ||
      !request.user_initiated || request.gesture_spent) {
    return AppProtocolAnswer::Refuse;
  }
  return request.opener_scheme ? AppProtocolAnswer::HandOver : AppProtocolAnswer::EnginePrompt;
}

}  // namespace shell::core
