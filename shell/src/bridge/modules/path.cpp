// Paths: well-known base folders and lexical path operations. Nothing here touches the disk.
#include <string>
#include <vector>

#include "bridge/args.hpp"
#include "bridge/modules/modules.hpp"
#include "paths/lexical.hpp"

namespace shell::bridge {

namespace {

// One row of the folder table. Two names may share a BaseFolder and differ only in per_app: "data"
// gives the base itself, "app-data" the application's folder inside it.
struct Named {
  std::string_view name;
  BaseFolder folder;
  bool per_app;  // the application's own folder inside the base
};
constexpr Named kFolders[] = {
    {"home", BaseFolder::Home, false},         {"config", BaseFolder::Config, false},
    {"data", BaseFolder::Data, false},         {"cache", BaseFolder::Cache, false},
    {"temp", BaseFolder::Temp, false},         {"download", BaseFolder::Download, false},
    {"document", BaseFolder::Document, false}, {"picture", BaseFolder::Picture, false},
    {"app-config", BaseFolder::Config, true},  {"app-data", BaseFolder::Data, true},
    {"app-cache", BaseFolder::Cache, true},
};

// Turns a page's folder name into a normalised path by a linear search of kFolders. It fails in
// two ways: a name missing from the table throws ArgumentError, while a listed name for which the
// host has no folder returns the message as an unexpected value, so callers must test the result
// before dereferencing it.
std::expected<std::string, std::string> resolve_base(ModuleState& s, const std::string& name) {
  for (const auto& f : kFolders) {
    if (f.name != name) continue;
    auto base = s.host.base_folder(f.folder);
    if (!base) return std::unexpected("the folder \"" + name + "\" is not known on this system");
    // With a base of /home/u/.config and the identifier org.example.app, "app-config" gives
    // /home/u/.config/org.example.app, where "config" stops at the base.
    if (f.per_app) *base = paths::join(*base, s.context.config.identifier);
    return paths::normal(*base);
  }
  throw ArgumentError("unknown base folder \"" + name + "\"");
}

std::string path_arg(const nlohmann::json& args) {
  return arg<std::string>(args, "path");
}
}  // namespace

void add_path_module(Dispatcher& d, ModuleState& s) {
  using nlohmann::json;
  d.add("path", "resolve-base", [&s](const json& args, const Caller&) -> Reply {
    const auto base = resolve_base(s, arg<std::string>(args, "folder"));
    if (!base) return std::unexpected(base.error());
    return *base;
  });
  d.add("path", "resolve-in-base", [&s](const json& args, const Caller&) -> Reply {
    const auto base = resolve_base(s, arg<std::string>(args, "folder"));
    if (!base) return std::unexpected(base.error());
    // Normalised before the check, so that inner ".." steps are already folded: "a/../../b"
    // becomes "../b" and is refused, while "a/../b" becomes "b" and passes. Testing the raw text
    // would see only the leading "a" in both.
    const auto relative = paths::normal(path_arg(args));
    // A root of its own ("\x" or "D:x" on Windows, which are not absolute there) would
    // replace the base's root when joined.
    if (paths::has_root(relative) || paths::first_component(relative) == "..") {
      return std::unexpected("the path leaves its base folder");
    }
    return paths::normal(paths::join(*base, relative));
  });
  d.add("path", "normalize",
        [](const json& args, const Caller&) -> Reply { return paths::normal(path_arg(args)); });
  d.add("path", "join", [](const json& args, const Caller&) -> Reply {
    // Starts empty and takes the parts in order, so an empty list normalises an empty string.
    std::string joined;
    for (const auto& part : arg<std::vector<std::string>>(args, "parts")) {
      joined = paths::join(joined, part);
    }
    return paths::normal(joined);
  });
  d.add("path", "dirname",
        [](const json& args, const Caller&) -> Reply { return paths::parent(path_arg(args)); });
  d.add("path", "extname", [](const json& args, const Caller&) -> Reply {
    const auto ext = paths::extension(path_arg(args));
    // The extension comes with its dot, which is cut off: ".txt" is answered as "txt". The empty
    // case is kept apart because substr(1) on an empty string throws.
    return ext.empty() ? ext : ext.substr(1);
  });
  d.add("path", "basename",
        [](const json& args, const Caller&) -> Reply { return paths::file_name(path_arg(args)); });
  d.add("path", "is-absolute", [](const json& args, const Caller&) -> Reply {
    return paths::is_absolute(path_arg(args));
  });
}

}  // namespace shell::bridge
