// The shell's permission catalogue: every page operation of every module, written down once.
//
// An operation is addressed as "<module>:<operation>". The flag after the name says whether
// the operation belongs to its module's default set. The default sets hold what a page may
// safely be given: reads, and changes confined to objects the page itself made (menus, tray
// icons, images, listeners). Everything that moves, resizes, closes or hides a window,
// navigates or creates a web view, ends the application or hands something to another
// program stays outside them; the one exception is the internal maximise toggle, which a
// window's title-bar double-click needs.
#include "permissions/catalogue.hpp"

#include <algorithm>

namespace shell::permissions {
namespace {

// Holds the table of page operations and answers two questions from it: whether an operation id
// exists, and which ids a permission name stands for. One constexpr array per module feeds
// kModules, and lookups go by exact name, module first, then operation. A name given to
// expand_permission is tried as the shell-wide set, then as a module's set or a single id, and is
// otherwise an error. Nothing here changes at run time, so the functions can be called in any
// order. The order of the entries decides the order of the expanded ids.
constexpr CatalogueOperation kApp[] = {
    {"get-name", true, "the application's name"},
    {"get-version", true, "the application's version"},
    {"get-identifier", true, "the application's identifier"},
    {"get-shell-version", true, "the version of this shell"},
    {"get-bundle-kind", true, "the kind of installer bundle the application came from"},
    {"supports-multiple-windows", true, "whether the shell can open several windows"},
    {"listen", true, "register a listener for application-level events"},
    {"unlisten", true, "remove such a listener"},
    {"show", false, "show every window of the application"},
    {"hide", false, "hide every window of the application"},
    {"exit", false, "end the application"},
    {"get-default-window-icon", false, "the default window icon"},
    {"set-theme", false, "set the application's theme"},
    {"set-dock-visibility", false, "show or hide the application in the dock"},
    {"list-data-stores", false, "list the web engine's data stores"},
    {"remove-data-store", false, "remove one of the web engine's data stores"},
};

// The names listen and unlisten also stand in kApp. That is no clash, because the module is part
// of the id: "app:listen" and "event:listen" are granted separately.
constexpr CatalogueOperation kEvent[] = {
    {"emit", true, "send an event to every listener"},
    {"emit-to", true, "send an event to the listeners of one target"},
    {"listen", true, "register a listener"},
    {"unlisten", true, "remove a listener"},
};

constexpr CatalogueOperation kImage[] = {
    {"from-rgba", true, "make an image from raw RGBA pixels"},
    {"from-bytes", true, "make an image from encoded bytes"},
    {"from-file", true, "make an image from a file"},
    {"get-rgba", true, "an image's RGBA bytes"},
    {"get-size", true, "an image's width and height"},
};

// Every entry has the flag set, so "defaults/menu" expands to all 22 ids. An entry added here with
// true also reaches whoever already lists that set or "defaults/shell".
constexpr CatalogueOperation kMenu[] = {
    {"create", true, "make a menu, submenu or menu item"},
    {"create-default", true, "make the platform's default application menu"},
    {"append", true, "append items"},
    {"prepend", true, "prepend items"},
    {"insert", true, "insert items at a position"},
    {"remove", true, "remove an item"},
    {"remove-at", true, "remove the item at a position"},
    {"list-items", true, "list the items"},
    {"find-item", true, "find an item by id"},
    {"popup", true, "pop a menu up as a context menu"},
    {"set-as-app-menu", true, "make a menu the application menu"},
    {"set-as-window-menu", true, "make a menu a window's menu"},
    {"set-as-help-menu", true, "make a submenu the macOS help menu"},
    {"set-as-windows-menu", true, "make a submenu the macOS windows menu"},
    {"get-text", true, "an item's text"},
    {"set-text", true, "set an item's text"},
    {"is-enabled", true, "whether an item is enabled"},
    {"set-enabled", true, "enable or disable an item"},
    {"is-checked", true, "whether an item is checked"},
    {"set-checked", true, "check or uncheck an item"},
    {"set-accelerator", true, "set an item's keyboard accelerator"},
    {"set-icon", true, "set an item's icon"},
};

constexpr CatalogueOperation kPath[] = {
    {"resolve-base", true, "the folder a well-known base folder stands for"},
    {"resolve-in-base", true, "a path resolved against a well-known base folder"},
    {"normalize", true, "normalise a path"},
    {"join", true, "join path components"},
    {"dirname", true, "the folder part of a path"},
    {"extname", true, "the extension of a path"},
    {"basename", true, "the last component of a path"},
    {"is-absolute", true, "whether a path is absolute"},
};

// With a single entry, "defaults/resource" and "resource:release" expand to the same one id.
constexpr CatalogueOperation kResource[] = {
    {"release", true, "release a native resource that the page holds"},
};

constexpr CatalogueOperation kTray[] = {
    {"create", true, "make a tray icon"},
    {"find-by-id", true, "find a tray icon by id"},
    {"remove-by-id", true, "remove a tray icon by id"},
    {"set-icon", true, "set its icon"},
    {"set-icon-template", true, "mark its icon as a template image"},
    {"set-icon-with-template", true, "set icon and template flag together"},
    {"set-menu", true, "set its menu"},
    {"set-menu-on-left-click", true, "choose whether a left click shows the menu"},
    {"set-temp-folder", true, "set the folder for its temporary icon files"},
    {"set-title", true, "set its title"},
    {"set-tooltip", true, "set its tooltip"},
    {"set-visible", true, "show or hide it"},
};

// The first four entries form the default set. The other fourteen have to be listed by id, since
// no set name reaches an entry whose flag is false.
constexpr CatalogueOperation kWebview[] = {
    {"list", true, "list every web view"},
    {"get-position", true, "a web view's position in its window"},
    {"get-size", true, "a web view's size"},
    {"toggle-devtools", true, "open or close the developer tools"},
    {"create", false, "make a web view in a window"},
    {"create-window", false, "make a window holding one web view"},
    {"close", false, "close a web view"},
    {"hide", false, "hide a web view"},
    {"show", false, "show a web view"},
    {"set-position", false, "move a web view"},
    {"set-size", false, "resize a web view"},
    {"set-zoom", false, "zoom a web view"},
    {"focus", false, "focus a web view"},
    {"set-background-color", false, "set a web view's background colour"},
    {"set-auto-resize", false, "make a web view follow its window's size"},
    {"move-to-window", false, "move a web view into another window"},
    {"print", false, "print the page"},
    {"clear-browsing-data", false, "clear all browsing data"},
};

// The first 28 entries form the default set. The two maximise toggles are separate ids:
// "defaults/window" yields "window:toggle-maximise-internal" but not "window:toggle-maximise",
// which has to be listed by itself.
constexpr CatalogueOperation kWindow[] = {
    {"list", true, "list every window"},
    {"get-title", true, "the title"},
    {"get-theme", true, "the theme"},
    {"get-scale-factor", true, "the scale factor"},
    {"get-inner-position", true, "the position of the client area"},
    {"get-outer-position", true, "the position of the whole window"},
    {"get-inner-size", true, "the size of the client area"},
    {"get-outer-size", true, "the size of the whole window"},
    {"get-cursor-position", true, "the pointer's position"},
    {"get-current-monitor", true, "the monitor the window is on"},
    {"get-primary-monitor", true, "the primary monitor"},
    {"list-monitors", true, "every monitor"},
    {"get-monitor-at-point", true, "the monitor at a point"},
    {"is-always-on-top", true, "whether it stays above other windows"},
    {"is-closable", true, "whether it may be closed"},
    {"is-decorated", true, "whether it has decorations"},
    {"is-enabled", true, "whether it takes input"},
    {"is-focused", true, "whether it has the focus"},
    {"is-fullscreen", true, "whether it is full-screen"},
    {"is-maximisable", true, "whether it may be maximised"},
    {"is-maximised", true, "whether it is maximised"},
    {"is-minimisable", true, "whether it may be minimised"},
    {"is-minimised", true, "whether it is minimised"},
    {"is-resizable", true, "whether it may be resized"},
    {"is-visible", true, "whether it is visible"},
    {"get-activity-name", true, "the name of its activity (mobile platforms)"},
    {"get-scene-id", true, "its scene identifier (mobile platforms)"},
    {"toggle-maximise-internal", true, "the title bar's toggle between maximised and restored"},
    {"create", false, "make a window"},
    {"close", false, "close it"},
    {"destroy", false, "destroy it"},
    {"show", false, "show it"},
    {"hide", false, "hide it"},
    {"focus", false, "give it the focus"},
    {"center", false, "centre it on its monitor"},
    {"set-position", false, "move it"},
    {"set-size", false, "resize it"},
    {"set-min-size", false, "set its minimum size"},
    {"set-max-size", false, "set its maximum size"},
    {"set-size-limits", false, "set its minimum and maximum size together"},
    {"minimise", false, "minimise it"},
    {"unminimise", false, "restore it from minimised"},
    {"maximise", false, "maximise it"},
    {"unmaximise", false, "restore it from maximised"},
    {"toggle-maximise", false, "the public toggle between maximised and restored"},
    {"set-fullscreen", false, "make it full-screen or not"},
    {"set-fullscreen-on-monitor", false, "make it full-screen on a given monitor"},
    {"set-simple-fullscreen", false, "the simple macOS full-screen form"},
    {"set-title", false, "set its title"},
    {"set-title-bar-style", false, "set its title-bar style"},
    {"set-icon", false, "set its icon"},
    {"set-decorated", false, "show or hide its decorations"},
    {"set-shadow", false, "show or hide its shadow"},
    {"set-effects", false, "set its background effects"},
    {"set-theme", false, "set its theme"},
    {"set-background-color", false, "set its background colour"},
    {"set-always-on-top", false, "keep it above other windows"},
    {"set-always-on-bottom", false, "keep it below other windows"},
    {"set-visible-on-all-workspaces", false, "show it on every workspace"},
    {"set-skip-taskbar", false, "hide its taskbar entry"},
    {"set-badge-count", false, "set its badge count"},
    {"set-badge-label", false, "set its badge label"},
    {"set-overlay-icon", false, "set its taskbar overlay icon"},
    {"set-progress", false, "set its taskbar progress bar"},
    {"set-closable", false, "allow or forbid closing it"},
    {"set-maximisable", false, "allow or forbid maximising it"},
    {"set-minimisable", false, "allow or forbid minimising it"},
    {"set-resizable", false, "allow or forbid resizing it"},
    {"set-enabled", false, "let it take input or not"},
    {"set-focusable", false, "let it take the focus or not"},
    {"set-cursor-grab", false, "confine the pointer to it"},
    {"set-cursor-icon", false, "set the pointer's shape over it"},
    {"set-cursor-position", false, "move the pointer"},
    {"set-cursor-visible", false, "show or hide the pointer over it"},
    {"set-ignore-cursor-events", false, "let pointer events pass through it"},
    {"set-content-protected", false, "keep its content from screen capture"},
    {"start-drag", false, "start moving it with the pointer"},
    {"start-resize-drag", false, "start resizing it with the pointer"},
    {"request-attention", false, "ask for the user's attention"},
};

// No entry has the flag set, so "defaults/opener" is a known name that expands to an empty list,
// not to an error. Each of the three operations must be listed by its id.
constexpr CatalogueOperation kOpener[] = {
    {"open-url", false, "open a URL with its default program"},
    {"open-path", false, "open a file or folder with its default program"},
    {"reveal-item", false, "show an item in its folder"},
};

// An array above counts only through its entry here; without one, its operations are unknown and
// decide refuses them. The flag matters to "defaults/shell" alone: a module with false still has
// its own "defaults/<module>" name. The spans point at the arrays above, which live as long as the
// program. No module can be called "shell", because expand_permission takes "defaults/shell" for
// the shell-wide set before it looks for a module.
constexpr CatalogueModule kModules[] = {
    {"app", true, kApp},        {"event", true, kEvent},     {"image", true, kImage},
    {"menu", true, kMenu},      {"path", true, kPath},       {"resource", true, kResource},
    {"tray", true, kTray},      {"webview", true, kWebview}, {"window", true, kWindow},
    {"opener", false, kOpener},
};

// Compares whole names, case included, and returns nullptr when none is equal. A pointer it does
// return refers to the static table, so it stays valid and nobody has to free it.
const CatalogueModule* find_module(std::string_view name) noexcept {
  const auto* it = std::ranges::find(kModules, name, &CatalogueModule::name);
  return it == std::end(kModules) ? nullptr : it;
}

// Adds to what the list already holds and never clears it, which lets expand_permission gather
// several modules in one list. A module without default operations adds nothing.
void append_defaults(const CatalogueModule& module, std::vector<std::string>& out) {
  for (const auto& op : module.operations) {
    if (op.in_default_set) out.push_back(operation_id(module.name, op.name));
  }
}

}  // namespace

// The span views the static table, so a caller may keep it for the life of the program.
std::span<const CatalogueModule> catalogue() noexcept {
  return kModules;
}

// Only joins the two parts and does not check that the catalogue has them; is_known_operation does
// that.
std::string operation_id(std::string_view module, std::string_view operation) {
  std::string id;
  // The extra 1 is for the colon, so the id is built with one reservation: "window" and
  // "get-title" need 6 + 1 + 9 = 16 characters.
  id.reserve(module.size() + 1 + operation.size());
  id.append(module).append(1, ':').append(operation);
  return id;
}

bool is_known_operation(std::string_view id) noexcept {
  // The first colon splits the id: in "window:get-title" it is at 6, which leaves "window" before
  // it and "get-title" after it. A further colon stays in the operation part, where it matches no
  // name in the table.
  const auto colon = id.find(':');
  if (colon == std::string_view::npos) return false;
  const auto* module = find_module(id.substr(0, colon));
  if (module == nullptr) return false;
  // The colon lies inside the id, so colon + 1 is at most its size and substr cannot throw in this
  // noexcept function. For "window:" the name is empty and the search finds nothing.
  const auto name = id.substr(colon + 1);
  return std::ranges::find(module->operations, name, &CatalogueOperation::name) !=
         module->operations.end();
}

// An empty list is a valid result and differs from the error: it means that the set exists but
// holds no operations.
std::expected<std::vector<std::string>, std::string> expand_permission(std::string_view name) {
  std::vector<std::string> ids;
  // This test has to come before the prefix test, because "defaults/shell" starts with "defaults/"
  // too. Without it the name would be looked up as a module called "shell" and end in the error.
  if (name == kShellDefaultSet) {
    for (const auto& module : kModules) {
      // Skips the opener, the one module with the flag false. The other nine give 8 + 4 + 5 + 22 +
      // 8 + 1 + 12 + 4 + 28 = 92 ids, in the order of kModules.
      if (module.built_in) append_defaults(module, ids);
    }
    return ids;
  }
  if (name.starts_with(kModuleDefaultSetPrefix)) {
    // Cutting the nine characters of "defaults/" from "defaults/tray" leaves "tray". When no
    // module has the remaining name, control passes the else branch by and reaches the error
    // below.
    if (const auto* module = find_module(name.substr(kModuleDefaultSetPrefix.size()))) {
      append_defaults(*module, ids);
      return ids;
    }
  } else if (is_known_operation(name)) {
    // A single id is returned whatever its default flag says; this is how an operation outside the
    // default sets is granted.
    ids.emplace_back(name);
    return ids;
  }
  // Reached by a set name with an unknown module and by a name that is no known id, the empty name
  // included. The name is quoted as it was given, so that the faulty entry can be found.
  return std::unexpected("unknown permission \"" + std::string(name) +
                         "\": not an operation or default set of the shell's catalogue");
}

}  // namespace shell::permissions
