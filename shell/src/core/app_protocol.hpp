// What happens to an application protocol (mailto:, tel:, ms-teams: …) a document asks the
// engine to launch, where the engine reports the asking origin and whether a user gesture
// started the request.
#pragma once

#include "core/trust.hpp"
#include "shell/window.hpp"

namespace shell::core {

enum class AppProtocolAnswer {
  Refuse,        // nothing opens, and the engine's "open this app?" prompt is not shown
  HandOver,      // to the opener (http, https, mailto, tel), instead of the engine
  EnginePrompt,  // the engine asks the user whether to open the protocol's application
};

struct AppProtocolRequest {
  OriginTrust initiator = OriginTrust::Untrusted;
  Position position = Position::Frame;
  bool user_initiated = false;
  // A launch was already let through for the user's current gesture.
  bool gesture_spent = false;
  // The opener takes the address (opener::hands_over).
  bool opener_scheme = false;
};

// Only a trusted top document, once per user gesture; a frame, the service's included, gets
// nothing.
[[nodiscard]] AppProtocolAnswer answer_app_protocol(const AppProtocolRequest& request) noexcept;

}  // namespace shell::core
