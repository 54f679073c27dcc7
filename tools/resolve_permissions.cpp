// Build-time resolver: reads the application's capability files, resolves their permission
// names against the shell's catalogue and writes the permission table as constant data
// (app_permissions.hpp and app_permissions.cpp in the output folder).
//
//   resolve-permissions OUT_DIR CAPABILITY.json...
//
// A capability file is a JSON object:
//   identifier   text, unique among the files
//   description  text (optional)
//   origin       "local", or "remote" together with remote_urls (glob patterns on page URLs)
//   windows      glob patterns on window labels
//   webviews     glob patterns on web-view labels (optional)
//   permissions  names the catalogue knows: "<module>:<operation>", "defaults/<module>",
//                "defaults/shell"
//   denied       the same kind of names, forbidden to the same pages (optional)
// Any other key, an unknown permission name or a malformed file fails the build.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "permissions/catalogue.hpp"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;
namespace catalogue = shell::permissions;

struct Failure {
  std::string message;
};

struct Capability {
  std::string identifier;
  bool local = true;
  std::vector<std::string> remote_urls, windows, webviews;
  std::vector<std::string> allowed, denied;  // operation ids
};

std::vector<std::string> string_list(const json& object, const char* key, bool required,
                                     const std::string& where) {
  if (!object.contains(key)) {
    if (required) throw Failure{where + ": missing \"" + key + "\""};
    return {};
  }
  const auto& value = object.at(key);
  if (!value.is_array()) throw Failure{where + ": \"" + key + "\" must be a list of texts"};
  std::vector<std::string> out;
  for (const auto& item : value) {
    if (!item.is_string()) throw Failure{where + ": \"" + key + "\" must be a list of texts"};
    out.push_back(item.get<std::string>());
  }
  return out;
}

std::vector<std::string> expand_all(const std::vector<std::string>& names,
                                    const std::string& where) {
  std::vector<std::string> ids;
  for (const auto& name : names) {
    auto expanded = catalogue::expand_permission(name);
    if (!expanded) throw Failure{where + ": " + expanded.error()};
    ids.insert(ids.end(), expanded->begin(), expanded->end());
  }
  return ids;
}

Capability read_capability(const fs::path& path) {
  const std::string where = path.string();
  std::ifstream in(path);
  if (!in) throw Failure{where + ": cannot be read"};
  json doc;
  try {
    doc = json::parse(in);
  } catch (const json::exception& e) {
    throw Failure{where + ": not valid JSON: " + e.what()};
  }
  if (!doc.is_object()) throw Failure{where + ": must hold a JSON object"};
  static const std::set<std::string> kKeys = {"identifier",  "description", "origin",
                                              "remote_urls", "windows",     "webviews",
                                              "permissions", "denied"};
  for (const auto& [key, value] : doc.items()) {
    if (!kKeys.contains(key)) throw Failure{where + ": unknown key \"" + key + "\""};
  }
  Capability cap;
  if (!doc.contains("identifier") || !doc["identifier"].is_string() ||
      doc["identifier"].get<std::string>().empty()) {
    throw Failure{where + ": \"identifier\" must be a non-empty text"};
  }
  cap.identifier = doc["identifier"].get<std::string>();
  const std::string origin = doc.value("origin", std::string{});
  if (origin == "local") {
    cap.local = true;
    if (doc.contains("remote_urls")) {
      throw Failure{where + ": \"remote_urls\" is only for \"origin\": \"remote\""};
    }
  } else if (origin == "remote") {
    cap.local = false;
    cap.remote_urls = string_list(doc, "remote_urls", true, where);
    if (cap.remote_urls.empty()) throw Failure{where + ": \"remote_urls\" is empty"};
  } else {
    throw Failure{where + ": \"origin\" must be \"local\" or \"remote\""};
  }
  cap.windows = string_list(doc, "windows", true, where);
  cap.webviews = string_list(doc, "webviews", false, where);
  if (cap.windows.empty() && cap.webviews.empty()) {
    throw Failure{where + ": names neither windows nor web views, so it would grant nothing"};
  }
  cap.allowed = expand_all(string_list(doc, "permissions", true, where), where);
  cap.denied = expand_all(string_list(doc, "denied", false, where), where);
  return cap;
}

// A C++ string literal for any bytes: quotes, backslashes and non-printables escaped.
std::string literal(const std::string& text) {
  std::string out = "\"";
  for (const unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f || c == '?') {
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string patterns(const std::string& name, const std::vector<std::string>& items,
                     std::ostringstream& decls) {
  if (items.empty()) return "{}";
  decls << "constexpr std::string_view " << name << "[] = {";
  for (std::size_t i = 0; i < items.size(); ++i) decls << (i ? ", " : "") << literal(items[i]);
  decls << "};\n";
  return name;
}

// Emits one operation map ("allowed" or "denied") in catalogue order: operation -> the grants
// of every capability that lists it.
void emit_map(const std::string& name, const std::vector<Capability>& caps,
              std::vector<std::string> Capability::*ids, std::ostringstream& out) {
  std::ostringstream entries;
  std::size_t count = 0;
  for (const auto& module : catalogue::catalogue()) {
    for (const auto& op : module.operations) {
      const auto id = catalogue::operation_id(module.name, op.name);
      std::vector<std::size_t> granting;
      for (std::size_t c = 0; c < caps.size(); ++c) {
        const auto& list = caps[c].*ids;
        if (std::find(list.begin(), list.end(), id) != list.end()) granting.push_back(c);
      }
      if (granting.empty()) continue;
      const auto array = name + "_" + std::to_string(count++);
      out << "constexpr shell::Grant " << array << "[] = {";
      for (std::size_t i = 0; i < granting.size(); ++i) {
        out << (i ? ", " : "") << "kGrant" << granting[i];
      }
      out << "};\n";
      entries << "    {" << literal(id) << ", " << array << "},\n";
    }
  }
  if (count == 0) {
    out << "constexpr std::span<const shell::OperationGrants> " << name << "{};\n";
  } else {
    out << "constexpr shell::OperationGrants " << name << "[] = {\n" << entries.str() << "};\n";
  }
}

void write_if_changed(const fs::path& path, const std::string& content) {
  {
    std::ifstream in(path, std::ios::binary);
    if (in) {
      std::ostringstream old;
      old << in.rdbuf();
      if (old.str() == content) return;
    }
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) throw Failure{path.string() + ": cannot be written"};
}

void run(const fs::path& out_dir, const std::vector<fs::path>& files) {
  std::vector<Capability> caps;
  std::set<std::string> identifiers;
  for (const auto& file : files) {
    caps.push_back(read_capability(file));
    if (!identifiers.insert(caps.back().identifier).second) {
      throw Failure{file.string() + ": identifier \"" + caps.back().identifier +
                    "\" is used by another capability"};
    }
  }

  std::ostringstream src;
  src << "// Generated by resolve-permissions from the application's capability files. Do not "
         "edit.\n"
         "#include \"generated/app_permissions.hpp\"\n\n"
         "namespace generated {\nnamespace {\n\n";
  for (std::size_t c = 0; c < caps.size(); ++c) {
    const auto& cap = caps[c];
    const auto n = std::to_string(c);
    std::ostringstream decls;
    const auto urls = patterns("kRemoteUrls" + n, cap.remote_urls, decls);
    const auto windows = patterns("kWindows" + n, cap.windows, decls);
    const auto webviews = patterns("kWebviews" + n, cap.webviews, decls);
    src << "// capability " << cap.identifier << "\n"
        << decls.str() << "constexpr shell::Grant kGrant" << n << "{"
        << (cap.local ? "shell::OriginKind::Local" : "shell::OriginKind::Remote") << ", " << urls
        << ", " << windows << ", " << webviews << ", std::nullopt};\n\n";
  }
  emit_map("kAllowed", caps, &Capability::allowed, src);
  emit_map("kDenied", caps, &Capability::denied, src);
  src << "\n}  // namespace\n\n"
         "shell::PermissionTable app_permissions() noexcept {\n"
         "  return shell::PermissionTable{\n"
         "      .allowed = kAllowed,\n"
         "      .denied = kDenied,\n"
         "      .scopes = {},\n"
         "      .global_scopes = {},\n"
         "      .has_app_manifest = false,\n"
         "  };\n"
         "}\n\n"
         "}  // namespace generated\n";

  const std::string header =
      "// Generated by resolve-permissions. Do not edit.\n"
      "#pragma once\n\n"
      "#include \"shell/permissions.hpp\"\n\n"
      "namespace generated {\n\n"
      "// The application's permission table, resolved at build time from permissions/.\n"
      "// Wrap it as shell::PermissionAuthority(generated::app_permissions()).\n"
      "shell::PermissionTable app_permissions() noexcept;\n\n"
      "}  // namespace generated\n";

  fs::create_directories(out_dir / "generated");
  write_if_changed(out_dir / "generated" / "app_permissions.hpp", header);
  write_if_changed(out_dir / "generated" / "app_permissions.cpp", src.str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: resolve-permissions OUT_DIR CAPABILITY.json...\n");
    return 2;
  }
  try {
    run(argv[1], std::vector<fs::path>(argv + 2, argv + argc));
  } catch (const Failure& f) {
    std::fprintf(stderr, "resolve-permissions: %s\n", f.message.c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "resolve-permissions: %s\n", e.what());
    return 1;
  }
  return 0;
}
