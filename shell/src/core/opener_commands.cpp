/*
 * Implements the page commands as free functions that check their arguments, hand one address to
 * the system and turn the outcome into a reply. A malformed argument throws ArgumentError, while a
 * refused or failed handover comes back as an error reply.
 */
#include "core/opener_commands.hpp"

#include <string>

#include "bridge/args.hpp"
#include "core/handover_text.hpp"
#include "paths/lexical.hpp"
#include "platform/platform.hpp"
#include "shell/opener.hpp"

namespace shell::core {

namespace {

using nlohmann::json;

// Success carries no data, so the page receives null; a failure is reduced to its message text.
bridge::Reply as_reply(const Result<void>& handed_over) {
  if (!handed_over) return std::unexpected(handed_over.error().message());
  return nullptr;
}

// Only absolute paths: a relative one would be resolved against whatever the process's working
// folder happens to be.
std::string absolute_path_arg(const json& args) {
  const auto path = bridge::arg<std::string>(args, "path");
  if (!paths::is_absolute(path)) throw bridge::ArgumentError("argument \"path\" is not absolute");
  return paths::normal(path);
}

bridge::Reply open_url(const json& args, const bridge::Caller& /*caller*/) {
  const auto address = url::parse(bridge::arg<std::string>(args, "url"));
  if (!address) throw bridge::ArgumentError("argument \"url\" is not a URL");
  return as_reply(opener::open_url(*address));
}

bridge::Reply open_path(const json& args, const bridge::Caller& /*caller*/) {
  return as_reply(
      platform::open_with_default_handler(file_uri(paths::generic(absolute_path_arg(args)))));
}

bridge::Reply reveal_item(const json& args, const bridge::Caller& /*caller*/) {
  // For "/home/a/b.pdf" this opens "/home/a"; the file itself is not selected.
  return as_reply(platform::open_with_default_handler(
      file_uri(paths::generic(paths::parent(absolute_path_arg(args))))));
}

}  // namespace

std::vector<PageCommand> opener_page_commands() {
  return {{"open-url", &open_url}, {"open-path", &open_path}, {"reveal-item", &reveal_item}};
}

}  // namespace shell::core
