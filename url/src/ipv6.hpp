// IPv6 hosts: the IPv6 parser (compression, embedded IPv4) and its serializer.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace url::detail {

using Ipv6Address = std::array<std::uint16_t, 8>;

// Parses the text between the brackets. nullopt on failure.
[[nodiscard]] std::optional<Ipv6Address> parse_ipv6(std::string_view input) noexcept;

// Appends "[...]": lower-case hex pieces, the first longest run of two or more zero pieces
// compressed to "::".
void append_ipv6(std::string& out, const Ipv6Address& address);

}  // namespace url::detail
