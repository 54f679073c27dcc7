// The basic URL parser of the WHATWG URL Standard (without state overrides: this library only
// parses whole URLs). The states are the Standard's, by name. The serialization is written
// into the result's buffer as the parse goes: each component is appended once, in order, and
// the states that read a run of input (authority, host, port, path, query, ...) take the whole
// run at once.
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "ascii.hpp"
#include "host.hpp"
#include "percent_encode.hpp"
#include "scheme.hpp"
#include "url/url.hpp"
#include "utf8.hpp"

namespace url {

using detail::SchemeType;
using Code = ParseError::Code;

namespace {

constexpr int kEof = -1;

constexpr bool is_scheme_code_point(char c) noexcept {
  return detail::is_ascii_alphanumeric(c) || c == '+' || c == '-' || c == '.';
}

constexpr bool is_c0_control_or_space(char c) noexcept {
  return static_cast<unsigned char>(c) <= 0x20;
}

constexpr bool is_tab_or_newline(char c) noexcept {
  return c == '\t' || c == '\n' || c == '\r';
}

// "C:" or "C|".
constexpr bool is_windows_drive_letter(std::string_view s) noexcept {
  return s.size() == 2 && detail::is_ascii_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}

// A Windows drive letter followed by the end or by one of / \ ? #.
constexpr bool starts_with_windows_drive_letter(std::string_view s) noexcept {
  if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2))) return false;
  if (s.size() == 2) return true;
  const char c = s[2];
  return c == '/' || c == '\\' || c == '?' || c == '#';
}

constexpr bool equals_ignore_case(std::string_view a, std::string_view lower) noexcept {
  if (a.size() != lower.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (detail::to_ascii_lower(a[i]) != lower[i]) return false;
  }
  return true;
}

constexpr bool is_single_dot_segment(std::string_view s) noexcept {
  return s == "." || equals_ignore_case(s, "%2e");
}

constexpr bool is_double_dot_segment(std::string_view s) noexcept {
  return s == ".." || equals_ignore_case(s, ".%2e") || equals_ignore_case(s, "%2e.") ||
         equals_ignore_case(s, "%2e%2e");
}

}  // namespace

class Parser {
 public:
  Parser(std::string_view input, const Url* base) : in_(input), base_(base) {}
  Result run();

 private:
  enum class State {
    SchemeStart,  // together with the scheme state
    NoScheme,
    SpecialRelativeOrAuthority,
    PathOrAuthority,
    Relative,
    RelativeSlash,
    SpecialAuthoritySlashes,
    SpecialAuthorityIgnoreSlashes,
    Authority,
    Host,
    Port,
    File,
    FileSlash,
    FileHost,
    PathStart,
    Path,
    OpaquePath,
    Query,
    Fragment,
  };

  [[nodiscard]] bool special() const noexcept { return detail::is_special(type_); }
  [[nodiscard]] std::uint32_t pos() const noexcept {
    return static_cast<std::uint32_t>(out_.size());
  }
  [[nodiscard]] int at(std::ptrdiff_t i) const noexcept {
    return i < static_cast<std::ptrdiff_t>(in_.size()) ? static_cast<unsigned char>(in_[i]) : kEof;
  }
  [[nodiscard]] std::string_view rest(std::ptrdiff_t i) const noexcept {
    return in_.substr(static_cast<std::size_t>(i));
  }
  [[nodiscard]] std::string_view slice(std::ptrdiff_t begin, std::ptrdiff_t end) const noexcept {
    return in_.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
  }
  // Index of the first byte at or after i that ends the authority, host, port or a path
  // segment, or the input's size.
  [[nodiscard]] std::ptrdiff_t component_end(std::ptrdiff_t i) const noexcept {
    return i + static_cast<std::ptrdiff_t>(detail::find_stop(
                   rest(i), special() ? detail::kStopSpecialPath : detail::kStopPath));
  }
  // Whether c ends the authority, host, port or a path segment.
  [[nodiscard]] bool ends_component(int c) const noexcept {
    return c == kEof || c == '/' || c == '?' || c == '#' || (c == '\\' && special());
  }
  [[nodiscard]] bool is_base_file() const noexcept {
    return base_ != nullptr && base_->scheme() == "file";
  }

  void set_scheme_end(std::uint32_t colon) {
    url_.scheme_end_ = colon;
    type_ = detail::scheme_type(std::string_view(out_).substr(0, colon));
    mark_no_authority();
  }
  // Until an authority is written, the host is null and the path starts after the colon.
  void mark_no_authority() noexcept {
    url_.username_end_ = url_.host_start_ = url_.host_end_ = url_.path_start_ = pos();
  }
  void copy_scheme(const Url& from) {
    out_.assign(from.href_, 0, from.scheme_end_ + 1);
    set_scheme_end(from.scheme_end_);
  }
  // Writes "//" and an empty host, to be filled in.
  void begin_authority() {
    out_ += "//";
    url_.has_host_ = true;
    url_.username_end_ = url_.host_start_ = url_.host_end_ = url_.path_start_ = pos();
  }
  // The base's credentials, host and port. The scheme written so far is the base's, so the
  // offsets carry over unchanged.
  void copy_authority(const Url& from) {
    if (from.has_host_) out_.append(from.href_, pos(), from.path_start_ - pos());
    url_.username_end_ = from.username_end_;
    url_.host_start_ = from.host_start_;
    url_.host_end_ = from.host_end_;
    url_.port_ = from.port_;
    url_.has_host_ = from.has_host_;
    url_.path_start_ = pos();
  }
  void copy_path(const Url& from) { out_ += from.path(); }
  void copy_query(const Url& from) {
    if (const auto q = from.query()) {
      start_query();
      out_ += *q;
    }
  }
  void start_query() {
    url_.query_start_ = pos();
    out_ += '?';
  }
  void start_fragment() {
    url_.fragment_start_ = pos();
    out_ += '#';
  }
  // A '?' or '#' starts the query or the fragment; anything else keeps `current`.
  State start_query_or_fragment(int c, State current) {
    if (c == '?') {
      start_query();
      return State::Query;
    }
    if (c == '#') {
      start_fragment();
      return State::Fragment;
    }
    return current;
  }
  // Percent-encodes the input from i up to the first byte in `stop` (or the end), and returns
  // that byte's index.
  std::ptrdiff_t encode_until(std::ptrdiff_t i, detail::EncodeSet set, detail::StopSet stop) {
    return i +
           static_cast<std::ptrdiff_t>(detail::append_percent_encoded(out_, rest(i), set, stop));
  }
  void begin_segment() {
    segment_start_ = pos();
    out_ += '/';
  }
  State continue_from_base(int c, State current, std::ptrdiff_t& p);
  void write_credentials(std::string_view userinfo);
  void shorten_path();
  void finish_segment(bool followed_by_slash);
  void finish();

  std::string_view in_;
  const Url* base_;
  Url url_;
  std::string& out_ = url_.href_;
  SchemeType type_ = SchemeType::NotSpecial;
  std::uint32_t segment_start_ = 0;  // the '/' that starts the path segment being read
};

// The relative and file states' common part, for input that does not start with a slash: the
// URL takes the base's credentials, host, port and path, then the input's query, its
// fragment (keeping the base's query), or its path relative to the base's.
Parser::State Parser::continue_from_base(int c, State current, std::ptrdiff_t& p) {
  copy_authority(*base_);
  copy_path(*base_);
  if (c == '?') {
    start_query();
    return State::Query;
  }
  if (c != '#' && c != kEof) {
    // A file path that starts with a drive letter replaces the base's path entirely.
    if (type_ == SchemeType::File && starts_with_windows_drive_letter(rest(p))) {
      out_.resize(url_.path_start_);
    } else {
      shorten_path();
    }
    begin_segment();
    --p;
    return State::Path;
  }
  copy_query(*base_);
  if (c == '#') {
    start_fragment();
    return State::Fragment;
  }
  return current;  // the end of the input: the base's URL without its fragment
}

void Parser::write_credentials(std::string_view userinfo) {
  // The first ':' separates the password; later ones, and every '@' but the last (which ends
  // the user info), belong to the password or username and are percent-encoded.
  const std::uint32_t start = pos();
  const auto colon = userinfo.find(':');
  detail::append_percent_encoded(out_, userinfo.substr(0, colon), detail::kUserinfoSet);
  url_.username_end_ = pos();
  if (colon != std::string_view::npos) {
    out_ += ':';
    detail::append_percent_encoded(out_, userinfo.substr(colon + 1), detail::kUserinfoSet);
    if (pos() == url_.username_end_ + 1) out_.pop_back();  // empty password: no ':'
  }
  if (pos() > start) out_ += '@';  // empty username and password are not serialized
  url_.host_start_ = url_.host_end_ = pos();
}

void Parser::shorten_path() {
  const std::string_view path = std::string_view(out_).substr(url_.path_start_);
  // A file URL keeps a lone drive letter ("/C:").
  if (type_ == SchemeType::File && path.size() == 3 && detail::is_ascii_alpha(path[1]) &&
      path[2] == ':') {
    return;
  }
  const auto slash = path.rfind('/');
  if (slash != std::string_view::npos) out_.resize(url_.path_start_ + slash);
}

void Parser::finish_segment(bool followed_by_slash) {
  const std::string_view segment = std::string_view(out_).substr(segment_start_ + 1);
  if (is_double_dot_segment(segment)) {
    out_.resize(segment_start_);
    shorten_path();
    if (!followed_by_slash) out_ += '/';
  } else if (is_single_dot_segment(segment)) {
    out_.resize(segment_start_);
    if (!followed_by_slash) out_ += '/';
  } else if (type_ == SchemeType::File && segment_start_ == url_.path_start_ &&
             is_windows_drive_letter(segment)) {
    out_[segment_start_ + 2] = ':';
  }
}

// A URL with no host whose path starts with an empty segment would serialize as
// "scheme://...", which reads back as a host; the serializer puts "/." in front of such paths.
void Parser::finish() {
  if (url_.has_host_ || url_.opaque_path_) return;
  const std::uint32_t end = url_.path_end();
  if (end - url_.path_start_ < 2 || out_[url_.path_start_ + 1] != '/') return;
  out_.insert(url_.path_start_, "/.");
  url_.path_start_ += 2;
  if (url_.query_start_ != Url::npos) url_.query_start_ += 2;
  if (url_.fragment_start_ != Url::npos) url_.fragment_start_ += 2;
}

Result Parser::run() {
  const auto n = static_cast<std::ptrdiff_t>(in_.size());
  out_.reserve(in_.size() + 8);
  State state = State::SchemeStart;
  std::ptrdiff_t p = 0;

  while (true) {
    const int c = at(p);
    switch (state) {
      case State::SchemeStart: {
        // Scheme start and scheme states: an ASCII letter, then letters, digits, + - ., then
        // ':'. Anything else starts over in the no-scheme state.
        std::ptrdiff_t end = 0;
        if (detail::is_ascii_alpha(c)) {
          end = 1;
          while (end < n && is_scheme_code_point(in_[static_cast<std::size_t>(end)])) ++end;
        }
        if (end == 0 || at(end) != ':') {
          state = State::NoScheme;
          p = -1;
          break;
        }
        out_.append(slice(0, end));
        for (char& ch : out_) ch = detail::to_ascii_lower(ch);
        out_ += ':';
        set_scheme_end(static_cast<std::uint32_t>(end));
        p = end;
        if (type_ == SchemeType::File) {
          state = State::File;
        } else if (special() && base_ != nullptr && base_->scheme() == url_.scheme()) {
          state = State::SpecialRelativeOrAuthority;
        } else if (special()) {
          state = State::SpecialAuthoritySlashes;
        } else if (at(p + 1) == '/') {
          state = State::PathOrAuthority;
          ++p;
        } else {
          url_.opaque_path_ = true;
          state = State::OpaquePath;
        }
        break;
      }

      case State::NoScheme:
        if (base_ == nullptr) return unexpected(ParseError(Code::RelativeWithoutBase));
        if (base_->opaque_path_) {
          if (c != '#') return unexpected(ParseError(Code::MissingSchemeNonRelative));
          // Same scheme, path and query as the base, with a new fragment.
          url_ = *base_;
          if (url_.fragment_start_ != Url::npos) {
            out_.resize(url_.fragment_start_);
            url_.fragment_start_ = Url::npos;
          }
          type_ = detail::scheme_type(url_.scheme());
          start_fragment();
          state = State::Fragment;
        } else if (!is_base_file()) {
          state = State::Relative;
          --p;
        } else {
          state = State::File;
          --p;
        }
        break;

      case State::SpecialRelativeOrAuthority:
        if (c == '/' && at(p + 1) == '/') {
          state = State::SpecialAuthorityIgnoreSlashes;
          ++p;
        } else {
          state = State::Relative;
          --p;
        }
        break;

      case State::PathOrAuthority:
        if (c == '/') {
          state = State::Authority;
        } else {
          begin_segment();
          state = State::Path;
          --p;
        }
        break;

      case State::Relative:
        if (out_.empty()) copy_scheme(*base_);
        if (c == '/' || (special() && c == '\\')) {
          state = State::RelativeSlash;
          break;
        }
        state = continue_from_base(c, state, p);
        break;

      case State::RelativeSlash:
        if (special() && (c == '/' || c == '\\')) {
          state = State::SpecialAuthorityIgnoreSlashes;
        } else if (c == '/') {
          state = State::Authority;
        } else {
          copy_authority(*base_);
          begin_segment();
          state = State::Path;
          --p;
        }
        break;

      case State::SpecialAuthoritySlashes:
        state = State::SpecialAuthorityIgnoreSlashes;
        if (c == '/' && at(p + 1) == '/') {
          ++p;
        } else {
          --p;
        }
        break;

      case State::SpecialAuthorityIgnoreSlashes:
        if (c != '/' && c != '\\') {
          state = State::Authority;
          --p;
        }
        break;

      case State::Authority: {
        // User info runs up to the last '@' before the end of the authority.
        begin_authority();
        const std::ptrdiff_t end = component_end(p);
        const auto at_sign = slice(p, end).rfind('@');
        if (at_sign != std::string_view::npos) {
          const auto at_index = p + static_cast<std::ptrdiff_t>(at_sign);
          if (at_index == end - 1) return unexpected(ParseError(Code::HostMissing));
          write_credentials(slice(p, at_index));
          p = at_index;
        } else {
          --p;
        }
        state = State::Host;
        break;
      }

      case State::Host: {
        // The host ends at the end of the authority, or at a ':' outside brackets.
        const std::ptrdiff_t authority_end = component_end(p);
        std::ptrdiff_t end = p;
        bool inside_brackets = false;
        for (; end < authority_end; ++end) {
          const char ch = in_[static_cast<std::size_t>(end)];
          if (ch == ':' && !inside_brackets) break;
          if (ch == '[') inside_brackets = true;
          if (ch == ']') inside_brackets = false;
        }
        const std::string_view host = slice(p, end);
        const bool port_follows = at(end) == ':';
        if (host.empty() && (port_follows || special())) {
          return unexpected(ParseError(port_follows ? Code::HostMissing : Code::EmptyHost));
        }
        if (const auto error = detail::append_host(out_, host, special())) {
          return unexpected(ParseError(*error));
        }
        url_.host_end_ = url_.path_start_ = pos();
        if (port_follows) {
          state = State::Port;
          p = end;
        } else {
          state = State::PathStart;
          p = end - 1;
        }
        break;
      }

      case State::Port: {
        std::ptrdiff_t end = p;
        std::uint32_t value = 0;
        for (; detail::is_ascii_digit(at(end)); ++end) {
          value = value * 10 + static_cast<std::uint32_t>(at(end) - '0');
          if (value > 0xFFFF) return unexpected(ParseError(Code::InvalidPort));
        }
        if (!ends_component(at(end))) return unexpected(ParseError(Code::InvalidPort));
        if (end > p && detail::default_port(type_) != value) {
          url_.port_ = static_cast<std::uint16_t>(value);
          out_ += ':';
          out_ += std::to_string(value);
        }
        url_.path_start_ = pos();
        state = State::PathStart;
        p = end - 1;
        break;
      }

      case State::File:
        if (out_.empty()) {
          out_ = "file:";
          set_scheme_end(4);
        }
        if (c == '/' || c == '\\') {
          state = State::FileSlash;
        } else if (is_base_file()) {
          state = continue_from_base(c, state, p);
        } else {
          begin_authority();
          begin_segment();
          state = State::Path;
          --p;
        }
        break;

      case State::FileSlash:
        if (c == '/' || c == '\\') {
          state = State::FileHost;
          break;
        }
        if (is_base_file()) {
          copy_authority(*base_);
          const std::string_view base_path = base_->path();
          // Keep the base's drive letter unless the input brings its own.
          if (!starts_with_windows_drive_letter(rest(p)) && base_path.size() >= 3 &&
              detail::is_ascii_alpha(base_path[1]) && base_path[2] == ':' &&
              (base_path.size() == 3 || base_path[3] == '/')) {
            out_ += base_path.substr(0, 3);
          }
        } else {
          begin_authority();
        }
        begin_segment();
        state = State::Path;
        --p;
        break;

      case State::FileHost: {
        std::ptrdiff_t end = p;
        for (int ch = at(end); ch != kEof && ch != '/' && ch != '\\' && ch != '?' && ch != '#';
             ch = at(++end)) {
        }
        const std::string_view buffer = slice(p, end);
        begin_authority();
        if (is_windows_drive_letter(buffer)) {
          // "file://C:/x" is a drive letter, not a host: the host stays empty and the letter
          // becomes the first path segment.
          begin_segment();
          out_ += buffer;
          state = State::Path;
        } else {
          if (!buffer.empty()) {
            if (const auto error = detail::append_host(out_, buffer, true)) {
              return unexpected(ParseError(*error));
            }
            if (std::string_view(out_).substr(url_.host_start_) == "localhost") {
              out_.resize(url_.host_start_);
            }
          }
          url_.host_end_ = url_.path_start_ = pos();
          state = State::PathStart;
        }
        p = end - 1;
        break;
      }

      case State::PathStart:
        if (special()) {
          begin_segment();
          state = State::Path;
          if (c != '/' && c != '\\') --p;
        } else if (c == '?' || c == '#') {
          state = start_query_or_fragment(c, state);
        } else if (c != kEof) {
          begin_segment();
          state = State::Path;
          if (c != '/') --p;
        }
        break;

      case State::Path: {
        const std::ptrdiff_t end = encode_until(
            p, detail::kPathSet, special() ? detail::kStopSpecialPath : detail::kStopPath);
        const int terminator = at(end);
        const bool slash = terminator == '/' || terminator == '\\';
        finish_segment(slash);
        p = end;
        if (slash) {
          begin_segment();
        } else {
          state = start_query_or_fragment(terminator, state);
        }
        break;
      }

      case State::OpaquePath: {
        const std::ptrdiff_t end = encode_until(p, detail::kC0ControlSet, detail::kStopOpaquePath);
        const int terminator = at(end);
        // A space right before the query or fragment is encoded, so that it survives a
        // round trip through the serialization.
        if (terminator != kEof && end > p && in_[static_cast<std::size_t>(end - 1)] == ' ') {
          out_.pop_back();
          out_ += "%20";
        }
        p = end;
        state = start_query_or_fragment(terminator, state);
        break;
      }

      case State::Query: {
        p = encode_until(p, special() ? detail::kSpecialQuerySet : detail::kQuerySet,
                         detail::kStopQuery);
        state = start_query_or_fragment(at(p), state);
        break;
      }

      case State::Fragment:
        detail::append_percent_encoded(out_, rest(p), detail::kFragmentSet);
        p = n;
        break;
    }
    if (p >= n) break;
    ++p;
  }
  finish();
  return std::move(url_);
}

namespace {

struct InputScan {
  bool non_ascii = false;
  bool tab_or_newline = false;
};

// One pass over the input, eight bytes at a time: does it hold non-ASCII bytes (which need a
// UTF-8 check) or tabs and newlines (which are removed)?
InputScan scan_input(std::string_view s) noexcept {
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  std::uint64_t high = 0;
  std::size_t i = 0;
  InputScan scan;
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, s.data() + i, 8);
    high |= word;
    // Some byte below 0x0E (tab is 0x09, LF 0x0A, CR 0x0D): look at this word byte by byte.
    if (((word - kOnes * 0x0E) & ~word & kHigh) != 0 && !scan.tab_or_newline) {
      for (std::size_t k = i; k < i + 8; ++k) {
        scan.tab_or_newline = scan.tab_or_newline || is_tab_or_newline(s[k]);
      }
    }
  }
  for (; i < s.size(); ++i) {
    high |= static_cast<unsigned char>(s[i]);
    scan.tab_or_newline = scan.tab_or_newline || is_tab_or_newline(s[i]);
  }
  scan.non_ascii = (high & kHigh) != 0;
  return scan;
}

// The input as the parser reads it: ill-formed UTF-8 decoded to U+FFFD, leading and trailing
// C0 controls and spaces removed, tabs and newlines removed. Copies only when it must.
class CleanInput {
 public:
  explicit CleanInput(std::string_view input) {
    view_ = input;
    const InputScan scan = scan_input(view_);
    if (scan.non_ascii && !detail::is_valid_utf8(view_)) {
      owned_ = detail::replace_invalid_utf8(view_);
      view_ = owned_;
    }
    while (!view_.empty() && is_c0_control_or_space(view_.front())) view_.remove_prefix(1);
    while (!view_.empty() && is_c0_control_or_space(view_.back())) view_.remove_suffix(1);
    if (scan.tab_or_newline) {
      std::string kept;
      kept.reserve(view_.size());
      for (char c : view_) {
        if (!is_tab_or_newline(c)) kept += c;
      }
      owned_ = std::move(kept);
      view_ = owned_;
    }
  }
  CleanInput(const CleanInput&) = delete;
  CleanInput& operator=(const CleanInput&) = delete;

  [[nodiscard]] std::string_view view() const noexcept { return view_; }

 private:
  std::string owned_;
  std::string_view view_;
};

// Offsets are 32-bit. No input byte grows to more than nine bytes of output (an ill-formed
// byte becomes U+FFFD, three bytes, each percent-encoded), so this bound keeps every offset
// in range.
bool fits(std::string_view input, const Url* base) noexcept {
  const std::size_t limit = std::numeric_limits<std::uint32_t>::max() - 16;
  const std::size_t base_size = base != nullptr ? base->href().size() : 0;
  return base_size < limit && input.size() <= (limit - base_size) / 9;
}

Result parse_against(std::string_view input, const Url* base) {
  if (!fits(input, base)) return unexpected(ParseError(Code::TooLong));
  const CleanInput clean(input);
  return Parser(clean.view(), base).run();
}

}  // namespace

Result parse(std::string_view input) {
  return parse_against(input, nullptr);
}

Result parse(std::string_view input, const Url& base) {
  return parse_against(input, &base);
}

}  // namespace url
