// Who may do what in a window beyond showing pages. Three kinds of origin (see
// shell::OriginTrust) and one decision for each question a page can ask; both backends ask
// these and decide nothing of their own.
#pragma once

#include <string_view>

#include "shell/window.hpp"

namespace shell::core {

// Where the asking document is: the window's top document, or a frame inside it.
enum class Position { Top, Frame };

// What a page asks permission for. Notifications are the only permission a page can get.
enum class PermissionKind { Notifications, Other };

// What is done with an HTTP authentication challenge.
enum class ChallengeAnswer {
  Prompt,  // the engine's own credential dialog
  Refuse,  // no dialog: the request goes on without credentials (the page gets its 401)
};

// The trust of the origin of `address` (the origin inside a blob: URL). An address that does
// not parse, or whose origin is opaque ("null": data:, about:, sandboxed frames, custom
// schemes), is untrusted without a call; with no classifier every origin is the service.
[[nodiscard]] OriginTrust classify_source(const OriginClassifier& classify,
                                          std::string_view address);

// The position of a document at `asking` when the engine does not say which frame it is in:
// the top when its origin is the origin of `top_document` (a frame of the top's origin can
// run script in the top document anyway, so telling them apart protects nothing), a frame
// otherwise, and a frame whenever either origin is opaque or either address does not parse.
[[nodiscard]] Position position_by_origin(std::string_view asking,
                                          std::string_view top_document) noexcept;

// Who asks, where the engine names the asker by its address or origin but not its frame: the
// asker's trust, and its position against `top_document`. Untrusted, in a frame, when it cannot
// be told (an address that does not parse, an opaque origin, no memory).
struct Asker {
  OriginTrust trust = OriginTrust::Untrusted;
  Position position = Position::Frame;
};
[[nodiscard]] Asker judge_asker(const OriginClassifier& classify, std::string_view asker,
                                std::string_view top_document) noexcept;

// The service anywhere; a partner as the top document only; no one else.
[[nodiscard]] bool is_trusted(OriginTrust trust, Position position) noexcept;

// alert, confirm and prompt. An untrusted asker's alert shows nothing, confirm gives false and
// prompt null.
[[nodiscard]] bool may_show_script_dialog(OriginTrust trust, Position position) noexcept;

// A challenge for the proxy concerns the user's own network, not a page: the engine's prompt,
// whoever made the request. Any other challenge is prompted for trusted askers only.
[[nodiscard]] ChallengeAnswer answer_challenge(OriginTrust trust, Position position,
                                               bool for_proxy) noexcept;

// Whether the user is asked at all; every other request is denied without asking. Only
// notifications are asked for, and only for the service (as the top document or in a frame):
// an answer holds for the origin wherever it appears later.
[[nodiscard]] bool may_ask_permission(OriginTrust trust, Position position,
                                      PermissionKind kind) noexcept;

// A download is judged by who started it: `trust` and `position` are the initiator's (the
// top document for a navigation of the top document that turns into a download, the frame
// for a frame's), never the download's own address.
[[nodiscard]] bool may_start_download(OriginTrust initiator, Position position) noexcept;

// Whether a document may have another application opened for an address it navigates to (an
// external scheme such as mailto: or an application's own protocol).
[[nodiscard]] bool may_launch_external(OriginTrust initiator, Position position) noexcept;

}  // namespace shell::core
