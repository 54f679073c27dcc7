// The opener's page commands, module "opener": what a page may ask of the opener when the
// permission table grants it (the application's table grants them to no page).
#pragma once

#include <string_view>
#include <vector>

#include "bridge/handler.hpp"

namespace shell::core {

struct PageCommand {
  std::string_view operation;
  bridge::Handler handler;
};

// open-url {url}: the address through the opener's own rules (schemes, encoding, mailto
// fields). open-path {path}: an absolute path opened with its default program. reveal-item
// {path}: the folder that holds an absolute path, opened with the default file manager.
[[nodiscard]] std::vector<PageCommand> opener_page_commands();

}  // namespace shell::core
