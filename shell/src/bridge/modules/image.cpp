// Images held by the page: made from raw RGBA pixels, read back by id.
#include <cstdint>
#include <limits>
#include <vector>

#include "bridge/args.hpp"
#include "bridge/modules/modules.hpp"

namespace shell::bridge {

namespace {
// At this limit an image takes 16384 * 16384 * 4 = 1073741824 bytes, so the size product below
// still fits a 32-bit size_t.
constexpr std::uint32_t kMaxSide = 16384;

std::string needs_decoder(std::string_view operation) {
  return "image:" + std::string(operation) +
         " needs image decoding support, which this build does not include";
}
}  // namespace

void add_image_module(Dispatcher& d, ModuleState& s) {
  using nlohmann::json;
  d.add("image", "from-rgba", [&s](const json& args, const Caller& c) -> Reply {
    const auto width = arg<std::uint32_t>(args, "width");
    const auto height = arg<std::uint32_t>(args, "height");
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) {
      return std::unexpected("image size out of range");
    }
    auto rgba = arg<std::vector<std::uint8_t>>(args, "rgba");
    // Widening the first factor makes the whole product size_t arithmetic. A 2 by 3 image needs
    // exactly 24 bytes; both shorter and longer data are refused.
    if (rgba.size() != std::size_t{width} * height * 4) {
      return std::unexpected("rgba must hold width * height * 4 bytes");
    }
    return s.resources.add(c.webview_label, Image{std::move(rgba), width, height});
  });
  // Registered although it cannot work, so that the page gets this reason and not the dispatcher's
  // general "not supported" error.
  d.add("image", "from-bytes", [](const json&, const Caller&) -> Reply {
    return std::unexpected(needs_decoder("from-bytes"));
  });
  d.add("image", "from-file", [](const json&, const Caller&) -> Reply {
    return std::unexpected(needs_decoder("from-file"));
  });
  d.add("image", "get-rgba", [&s](const json& args, const Caller& c) -> Reply {
    // The lookup uses the caller's own web view label along with the id.
    const auto* image = s.resources.find_as<Image>(c.webview_label, arg<std::uint32_t>(args, "id"));
    if (!image) return std::unexpected("no such image");
    // The pixels become a JSON array with one number per byte, so a 2 by 3 image answers with 24
    // numbers.
    return image->rgba;
  });
  d.add("image", "get-size", [&s](const json& args, const Caller& c) -> Reply {
    const auto* image = s.resources.find_as<Image>(c.webview_label, arg<std::uint32_t>(args, "id"));
    if (!image) return std::unexpected("no such image");
    return json{{"width", image->width}, {"height", image->height}};
  });
}

}  // namespace shell::bridge
