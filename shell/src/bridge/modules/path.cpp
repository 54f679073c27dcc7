// Paths: well-known base folders and lexical path operations. Nothing here touches the disk.
#include <filesystem>
#include <string>
#include <vector>

#include "bridge/args.hpp"
#include "bridge/modules/modules.hpp"

namespace shell::bridge {

namespace {
namespace fs = std::filesystem;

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

std::expected<fs::path, std::string> resolve_base(ModuleState& s, const std::string& name) {
  for (const auto& f : kFolders) {
    if (f.name != name) continue;
    auto base = s.host.base_folder(f.folder);
    if (!base) return std::unexpected("the folder \"" + name + "\" is not known on this system");
    if (f.per_app) *base /= s.context.config.identifier;
    return base->lexically_normal();
  }
  throw ArgumentError("unknown base folder \"" + name + "\"");
}

fs::path path_arg(const nlohmann::json& args) {
  return fs::path(arg<std::string>(args, "path"));
}

std::string text(const fs::path& p) {
  return p.string();
}
}  // namespace

void add_path_module(Dispatcher& d, ModuleState& s) {
  using nlohmann::json;
  d.add("path", "resolve-base", [&s](const json& args, const Caller&) -> Reply {
    const auto base = resolve_base(s, arg<std::string>(args, "folder"));
    if (!base) return std::unexpected(base.error());
    return text(*base);
  });
  d.add("path", "resolve-in-base", [&s](const json& args, const Caller&) -> Reply {
    const auto base = resolve_base(s, arg<std::string>(args, "folder"));
    if (!base) return std::unexpected(base.error());
    const auto relative = path_arg(args).lexically_normal();
    if (relative.is_absolute() || (!relative.empty() && *relative.begin() == "..")) {
      return std::unexpected("the path leaves its base folder");
    }
    return text((*base / relative).lexically_normal());
  });
  d.add("path", "normalize", [](const json& args, const Caller&) -> Reply {
    return text(path_arg(args).lexically_normal());
  });
  d.add("path", "join", [](const json& args, const Caller&) -> Reply {
    fs::path joined;
    for (const auto& part : arg<std::vector<std::string>>(args, "parts")) joined /= part;
    return text(joined.lexically_normal());
  });
  d.add("path", "dirname", [](const json& args, const Caller&) -> Reply {
    return text(path_arg(args).parent_path());
  });
  d.add("path", "extname", [](const json& args, const Caller&) -> Reply {
    const auto ext = path_arg(args).extension().string();
    return ext.empty() ? ext : ext.substr(1);
  });
  d.add("path", "basename",
        [](const json& args, const Caller&) -> Reply { return text(path_arg(args).filename()); });
  d.add("path", "is-absolute",
        [](const json& args, const Caller&) -> Reply { return path_arg(args).is_absolute(); });
}

}  // namespace shell::bridge
