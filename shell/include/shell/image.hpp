// An RGBA image held in memory, as used for window icons.
#pragma once

#include <cstdint>
#include <vector>

namespace shell {

struct Image {
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

}  // namespace shell
