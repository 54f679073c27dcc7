#include "core/app_protocol.hpp"

namespace shell::core {

AppProtocolAnswer answer_app_protocol(const AppProtocolRequest& request) noexcept {
  if (request.position != Position::top || !may_launch_external(request.initiator, Position::top) ||
      !request.user_initiated || request.gesture_spent) {
    return AppProtocolAnswer::refuse;
  }
  return request.opener_scheme ? AppProtocolAnswer::hand_over : AppProtocolAnswer::engine_prompt;
}

}  // namespace shell::core
