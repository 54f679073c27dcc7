// IPv4 hosts: the "ends in a number" test, the IPv4 parser and its serializer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace url::detail {

// Whether an ASCII domain must be read as an IPv4 address: its last label (ignoring one
// trailing dot) is all decimal digits, or "0x"/"0X" followed by hex digits.
[[nodiscard]] bool ends_in_number(std::string_view domain) noexcept;

// The IPv4 parser: up to four dot-separated numbers in decimal, octal (leading 0) or hex
// (leading 0x), the last one filling the remaining bytes. nullopt on failure.
[[nodiscard]] std::optional<std::uint32_t> parse_ipv4(std::string_view domain) noexcept;

void append_ipv4(std::string& out, std::uint32_t address);

}  // namespace url::detail
