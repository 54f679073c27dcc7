// The text the opener hands to the desktop: an address that cannot change the handler's
// command line nor ask a mail program for more than a message to compose.
#pragma once

#include <string>
#include <string_view>

#include "url/url.hpp"

namespace shell::core {

// Every byte outside RFC 3986's characters (unreserved, reserved and '%' starting an escape)
// percent-encoded: spaces, quotes, <>\^`{|}, controls and non-ASCII bytes among them.
[[nodiscard]] std::string encode_outside_rfc3986(std::string_view text);

// The file: address of an absolute path in generic form ("/home/ana/a b.pdf", "C:/Users/x"):
// every byte but letters, digits, "-._~", '/' and ':' percent-encoded, so that '%', '#' and
// '?' in a name stay part of the path.
[[nodiscard]] std::string file_uri(std::string_view absolute_path);

// The URL's serialization for handing over. A mailto: address keeps only the fields that
// compose a message (to, cc, bcc, subject, body, in-reply-to) and no fragment; then
// encode_outside_rfc3986.
[[nodiscard]] std::string handover_text(const url::Url& url);

}  // namespace shell::core
