// url::Url's accessors (slices of the serialization) and the error descriptions.
#include <string>

#include "scheme.hpp"
#include "url/url.hpp"

namespace url {

// The views refer to string literals, so they outlive the error object. The final return covers
// values that match no enumerator.
std::string_view ParseError::description() const noexcept {
  switch (code_) {
    case Code::RelativeWithoutBase:
      return "relative URL without a base";
    case Code::MissingSchemeNonRelative:
      return "relative URL against a base with an opaque path";
    case Code::InvalidDomainCharacter:
      return "invalid domain character";
    case Code::InvalidHostCharacter:
      return "invalid host character";
    case Code::DomainToAscii:
      return "invalid international domain name";
    case Code::InvalidIpv4:
      return "invalid IPv4 address";
    case Code::InvalidIpv6:
      return "invalid IPv6 address";
    case Code::InvalidPort:
      return "invalid port number";
    case Code::EmptyHost:
      return "empty host";
    case Code::HostMissing:
      return "missing host";
    case Code::TooLong:
      return "URL too long";
  }
  return "invalid URL";
}

// Takes an end offset, not a length. The view points into href_, so it must not be used after the
// Url is changed or destroyed. begin must not exceed href_.size(), because substr would throw and
// noexcept would turn that into termination.
std::string_view Url::slice(std::uint32_t begin, std::uint32_t end) const noexcept {
  return std::string_view(href_).substr(begin, end - begin);
}

// The fragment comes last, so the query ends at its '#' or at the end of the string.
std::uint32_t Url::query_end() const noexcept {
  return fragment_start_ != npos ? fragment_start_ : static_cast<std::uint32_t>(href_.size());
}

// Without a query the path runs up to whatever would end the query.
std::uint32_t Url::path_end() const noexcept {
  return query_start_ != npos ? query_start_ : query_end();
}

std::string_view Url::scheme() const noexcept {
  return slice(0, scheme_end_);
}

std::string_view Url::username() const noexcept {
  if (!has_host_) return {};
  return slice(scheme_end_ + 3, username_end_);
}

std::string_view Url::password() const noexcept {
  // username [":" password] "@"
  if (!has_host_ || username_end_ + 1 >= host_start_ || href_[username_end_] != ':') return {};
  return slice(username_end_ + 1, host_start_ - 1);
}

std::optional<std::string_view> Url::host() const noexcept {
  if (!has_host_) return std::nullopt;
  return slice(host_start_, host_end_);
}

std::optional<std::uint16_t> Url::port() const noexcept {
  return port_;
}

std::string_view Url::path() const noexcept {
  return slice(path_start_, path_end());
}

// query_start_ is the offset of the '?', which is left out. A bare "?" gives an empty view, and no
// '?' gives nullopt; search() returns empty for both.
std::optional<std::string_view> Url::query() const noexcept {
  if (query_start_ == npos) return std::nullopt;
  return slice(query_start_ + 1, query_end());
}

std::optional<std::string_view> Url::fragment() const noexcept {
  if (fragment_start_ == npos) return std::nullopt;
  return slice(fragment_start_ + 1, static_cast<std::uint32_t>(href_.size()));
}

std::string_view Url::protocol() const noexcept {
  return href_.empty() ? std::string_view{} : slice(0, scheme_end_ + 1);
}

std::string_view Url::hostname() const noexcept {
  return host().value_or(std::string_view{});
}

// Ends at path_start_ rather than host_end_, which brings in ":8080" when a port is written.
std::string_view Url::host_with_port() const noexcept {
  // With a host there is nothing between the port and the path.
  if (!has_host_) return {};
  return slice(host_start_, path_start_);
}

std::string Url::port_string() const {
  return port_ ? std::to_string(*port_) : std::string();
}

std::string_view Url::search() const noexcept {
  if (query_start_ == npos || query_start_ + 1 == query_end()) return {};
  return slice(query_start_, query_end());
}

// Keeps the '#', but a lone '#' counts as empty, unlike in fragment().
std::string_view Url::hash() const noexcept {
  if (fragment_start_ == npos || fragment_start_ + 1 == href_.size()) return {};
  return slice(fragment_start_, static_cast<std::uint32_t>(href_.size()));
}

// The type is worked out again from the text on each call, and depends on href_ holding the scheme
// in lower case.
bool Url::is_special() const noexcept {
  return detail::is_special(detail::scheme_type(scheme()));
}

// Builds scheme, "://" and host with port, leaving out any credentials. Other schemes give the
// string "null", apart from a blob URL that wraps an http(s) one.
std::string Url::origin() const {
  switch (detail::scheme_type(scheme())) {
    case detail::SchemeType::Http:
    case detail::SchemeType::Https:
    case detail::SchemeType::Ws:
    case detail::SchemeType::Wss:
    case detail::SchemeType::Ftp: {
      std::string out(scheme());
      out += "://";
      out += host_with_port();
      return out;
    }
    case detail::SchemeType::File:
      break;  // opaque
    case detail::SchemeType::NotSpecial:
      if (scheme() == "blob") {
        // The origin of the URL inside, if that is an http(s) URL.
        const auto inner = parse(path());
        // A path that fails to parse falls through to "null". The call recurses only once, because
        // an inner http(s) URL takes the first branch of the switch.
        if (inner && (inner->scheme() == "http" || inner->scheme() == "https")) {
          return inner->origin();
        }
      }
      break;
  }
  return "null";
}

}  // namespace url
