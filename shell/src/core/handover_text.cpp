/*
 * Turns URLs and file paths into ASCII address text. For a parsed URL, handover_text rebuilds a
 * mailto: address from its composing fields or takes the whole serialization of any other, then
 * passes the result through encode_outside_rfc3986. file_uri stands apart, with its own narrower
 * set of characters left plain.
 */
#include "core/handover_text.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

namespace shell::core {

namespace {

bool is_hex_digit(char c) noexcept {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Expects a character that is_hex_digit accepts: whatever reaches the last line is taken as 'A' to
// 'F'.
int hex_value(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

// RFC 3986: ALPHA DIGIT "-._~" (unreserved), ":/?#[]@" (gen-delims), "!$&'()*+,;=" (sub-delims).
bool is_rfc3986_character(char c) noexcept {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  // '%' is left out because it depends on what follows it, which encode_outside_rfc3986 checks.
  return std::string_view("-._~:/?#[]@!$&'()*+,;=").find(c) != std::string_view::npos;
}

// RFC 6068's header fields that compose a message. Others (attach, attachment, ...) can make
// a mail program add local files or do more than open a draft.
constexpr std::array<std::string_view, 6> kComposingFields = {"to",      "cc",   "bcc",
                                                              "subject", "body", "in-reply-to"};

// A field name compares after percent-decoding and ASCII lower-casing ("%61ttach", "ATTACH").
std::string decoded_lower_name(std::string_view field) {
  const std::string_view name = field.substr(0, field.find('='));
  std::string decoded;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    // "%61" gives 6 * 16 + 1 = 97, 'a'. A '%' without two hex digits after it stays as it is.
    if (c == '%' && i + 2 < name.size() && is_hex_digit(name[i + 1]) && is_hex_digit(name[i + 2])) {
      c = static_cast<char>(hex_value(name[i + 1]) * 16 + hex_value(name[i + 2]));
      i += 2;
    }
    decoded += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return decoded;
}

std::string composing_mailto(const url::Url& url) {
  std::string text = "mailto:";
  text += url.path();
  std::string_view query = url.query().value_or("");
  // The first field kept gets '?', whatever was dropped before it: "?attach=f&cc=b&body=c" becomes
  // "?cc=b&body=c". Fields are copied as spelled; the decoded name serves only the comparison.
  char separator = '?';
  for (;;) {
    const std::size_t end = query.find('&');
    const std::string_view field = query.substr(0, end);
    if (std::ranges::find(kComposingFields, decoded_lower_name(field)) != kComposingFields.end()) {
      text += separator;
      text += field;
      separator = '&';
    }
    // Must come before the removal: npos + 1 wraps to 0, which would remove nothing and loop
    // forever.
    if (end == std::string_view::npos) return text;
    query.remove_prefix(end + 1);
  }
}

void append_escaped(std::string& out, char c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // Where char is signed, a byte such as 0xC3 is negative and would index outside kHex.
  const auto byte = static_cast<unsigned char>(c);
  out += '%';
  out += kHex[byte >> 4];
  out += kHex[byte & 0x0F];
}

}  // namespace

std::string encode_outside_rfc3986(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Existing escapes are not encoded twice: "%41" stays, while the '%' ending "100%" becomes
    // "%25".
    const bool escape_start =
        c == '%' && i + 2 < text.size() && is_hex_digit(text[i + 1]) && is_hex_digit(text[i + 2]);
    if (is_rfc3986_character(c) || escape_start) {
      out += c;
    } else {
      append_escaped(out, c);
    }
  }
  return out;
}

std::string file_uri(std::string_view absolute_path) {
  std::string out = absolute_path.starts_with('/') ? "file://" : "file:///";
  for (const char c : absolute_path) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       std::string_view("-._~/:").find(c) != std::string_view::npos;
    if (plain) {
      out += c;
    } else {
      append_escaped(out, c);
    }
  }
  return out;
}

std::string handover_text(const url::Url& url) {
  if (url.scheme() == "mailto") return encode_outside_rfc3986(composing_mailto(url));
  return encode_outside_rfc3986(url.href());
}

}  // namespace shell::core
