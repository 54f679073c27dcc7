// Menus: the page builds menu objects by id; the backend shows them natively. Activating an
// item sends the application-level event "menu-activated" with the item's id to listeners.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bridge/args.hpp"
#include "bridge/modules/modules.hpp"

namespace shell::bridge {

namespace {
using nlohmann::json;
using Node = std::shared_ptr<MenuNode>;

// Names match exactly, including case. The ArgumentError thrown for any other name is caught by
// the dispatcher, which puts the operation in front of the text.
MenuKind kind_of(const std::string& name) {
  if (name == "menu") return MenuKind::Menu;
  if (name == "submenu") return MenuKind::Submenu;
  if (name == "item") return MenuKind::Item;
  if (name == "check") return MenuKind::Check;
  if (name == "separator") return MenuKind::Separator;
  throw ArgumentError("unknown menu kind \"" + name + "\"");
}

// The reverse of kind_of; a new kind needs an entry in both, or pages would read back a name they
// cannot create.
std::string_view kind_name(MenuKind kind) {
  switch (kind) {
    case MenuKind::Menu:
      return "menu";
    case MenuKind::Submenu:
      return "submenu";
    case MenuKind::Item:
      return "item";
    case MenuKind::Check:
      return "check";
    case MenuKind::Separator:
      return "separator";
  }
  // Reached only for a value outside the enumerators.
  return "item";
}

// Resolves a handle under the caller's web view label and throws when there is none, so handlers
// can use the result without a null test. The returned pointer shares ownership, which keeps the
// node alive for the whole operation. `name` lets an operation read a second handle from another
// argument, as "remove" does.
Node node(ModuleState& s, const Caller& c, const json& args, std::string_view name = "id") {
  auto* found = s.resources.find_as<Node>(c.webview_label, arg<std::uint32_t>(args, name));
  if (!found) throw ArgumentError("no such menu or menu item");
  return *found;
}

Node container(ModuleState& s, const Caller& c, const json& args) {
  auto n = node(s, c, args);
  if (!holds_items(*n)) throw ArgumentError("the object is a menu item, not a menu");
  return n;
}

// Depth-first search that compares addresses, not page ids, and counts the menu itself as
// contained. It ends only because the tree has no cycles, a rule that items_arg keeps for every
// insertion.
bool contains(const MenuNode& menu, const MenuNode* wanted) {
  if (&menu == wanted) return true;
  return std::ranges::any_of(menu.items, [&](const Node& n) { return contains(*n, wanted); });
}

// The items named by the "items" argument, checked so that no menu ends up inside itself and
// no menu bar is nested as a submenu.
std::vector<Node> items_arg(ModuleState& s, const Caller& c, const json& args,
                            const MenuNode& into) {
  // Collected apart from the target menu: if a later id is bad, the throw leaves that menu
  // unchanged.
  std::vector<Node> items;
  for (const auto id : arg<std::vector<std::uint32_t>>(args, "items")) {
    auto* found = s.resources.find_as<Node>(c.webview_label, id);
    if (!found) throw ArgumentError("no such menu item");
    if ((*found)->kind == MenuKind::Menu) throw ArgumentError("a menu cannot be an item");
    // If A already holds B, appending A to B finds B inside A and is refused. Without this, the
    // recursive walks over the tree would never end.
    if (contains(**found, &into)) throw ArgumentError("a menu cannot contain itself");
    // The node is shared, not cloned, so a later change through its handle shows in every menu
    // that holds it.
    items.push_back(*found);
  }
  return items;
}

// Builds a node that is not yet registered and has no items; "create" does both afterwards.
// Without a kind the node is a plain item, enabled and unchecked.
Node make_node(const json& args) {
  auto n = std::make_shared<MenuNode>();
  n->kind = kind_of(args.value("kind", std::string("item")));
  n->id = optional_arg<std::string>(args, "itemId").value_or("");
  n->text = optional_arg<std::string>(args, "text").value_or("");
  n->enabled = optional_arg<bool>(args, "enabled").value_or(true);
  n->checked = optional_arg<bool>(args, "checked").value_or(false);
  n->accelerator = optional_arg<std::string>(args, "accelerator").value_or("");
  return n;
}

Node item(std::string id, std::string text, std::string accelerator = {}) {
  auto n = std::make_shared<MenuNode>();
  n->id = std::move(id);
  n->text = std::move(text);
  n->accelerator = std::move(accelerator);
  return n;
}

Node submenu(std::string text, std::vector<Node> items) {
  auto n = std::make_shared<MenuNode>();
  n->kind = MenuKind::Submenu;
  n->text = std::move(text);
  n->items = std::move(items);
  return n;
}

// Builds a fresh tree on each call, so pages that change their default menu do not affect each
// other.
Node default_menu() {
  auto bar = std::make_shared<MenuNode>();
  bar->kind = MenuKind::Menu;
  bar->items = {
      submenu("File", {item("close-window", "Close Window", "<Control>w"),
                       item("quit", "Quit", "<Control>q")}),
      submenu("Edit", {item("undo", "Undo", "<Control>z"),
                       item("redo", "Redo", "<Shift><Control>z"), item("cut", "Cut", "<Control>x"),
                       item("copy", "Copy", "<Control>c"), item("paste", "Paste", "<Control>v"),
                       item("select-all", "Select All", "<Control>a")}),
      submenu("Window", {item("minimise", "Minimise"), item("maximise", "Maximise")}),
  };
  return bar;
}

// Two different ids go out: "id" is the handle in the caller's web view, which other menu
// operations take, while "itemId" is the text the page chose and need not be unique.
json describe(ModuleState& s, const Caller& c, const Node& n) {
  return {{"id", s.resources.id_of(c.webview_label, n)},
          {"kind", kind_name(n->kind)},
          {"itemId", n->id},
          {"text", n->text}};
}

// Searches in display order, going into each submenu before its next sibling: "quit" is found
// under File before Edit is looked at. The first match wins, and the starting menu itself is not
// compared. `out` receives shared ownership of the match, so the result outlives the search.
const MenuNode* find_by_item_id(const MenuNode& menu, const std::string& id, Node* out) {
  for (const auto& n : menu.items) {
    if (n->id == id) {
      *out = n;
      return n.get();
    }
    if (holds_items(*n) && find_by_item_id(*n, id, out)) return out->get();
  }
  return nullptr;
}

// Turns a backend error into a reply the page can read.
std::unexpected<std::string> failed(const Error& e) {
  return std::unexpected(e.message());
}

// These handlers read or change the shared nodes only and make no call to the backend.
void add_reads_and_writes(Dispatcher& d, ModuleState& s) {
  d.add("menu", "get-text",
        [&s](const json& args, const Caller& c) -> Reply { return node(s, c, args)->text; });
  d.add("menu", "set-text", [&s](const json& args, const Caller& c) -> Reply {
    node(s, c, args)->text = arg<std::string>(args, "text");
    return nullptr;
  });
  d.add("menu", "is-enabled",
        [&s](const json& args, const Caller& c) -> Reply { return node(s, c, args)->enabled; });
  d.add("menu", "set-enabled", [&s](const json& args, const Caller& c) -> Reply {
    node(s, c, args)->enabled = arg<bool>(args, "enabled");
    return nullptr;
  });
  d.add("menu", "is-checked", [&s](const json& args, const Caller& c) -> Reply {
    const auto n = node(s, c, args);
    // Only check items carry a meaningful checked state, so other kinds get an error and not a
    // constant false.
    if (n->kind != MenuKind::Check) return std::unexpected("the item is not a check item");
    return n->checked;
  });
  d.add("menu", "set-checked", [&s](const json& args, const Caller& c) -> Reply {
    const auto n = node(s, c, args);
    if (n->kind != MenuKind::Check) return std::unexpected("the item is not a check item");
    n->checked = arg<bool>(args, "checked");
    return nullptr;
  });
  d.add("menu", "set-accelerator", [&s](const json& args, const Caller& c) -> Reply {
    node(s, c, args)->accelerator = optional_arg<std::string>(args, "accelerator").value_or("");
    return nullptr;
  });
  d.add("menu", "set-icon", [&s](const json& args, const Caller& c) -> Reply {
    const auto n = node(s, c, args);
    if (const auto image_id = optional_arg<std::uint32_t>(args, "image")) {
      // Looked up before the icon is touched, so an unknown image id leaves the old icon in place.
      const auto* image = s.resources.find_as<Image>(c.webview_label, *image_id);
      if (!image) return std::unexpected("no such image");
      // Copies the pixels into the node, so the icon does not depend on the image's handle staying
      // alive.
      n->icon = *image;
    } else {
      // A request without an image removes the icon.
      n->icon.reset();
    }
    return nullptr;
  });
}

void add_structure(Dispatcher& d, ModuleState& s) {
  d.add("menu", "create", [&s](const json& args, const Caller& c) -> Reply {
    auto n = make_node(args);
    if (args.contains("items")) {
      // The mere presence of "items" is refused for other kinds, even when the list is empty.
      if (!holds_items(*n)) return std::unexpected("only menus and submenus hold items");
      n->items = items_arg(s, c, args, *n);
    }
    // Registered last, so a create that fails on its items leaves no handle behind.
    return s.resources.add(c.webview_label, n);
  });
  d.add("menu", "create-default", [&s](const json&, const Caller& c) -> Reply {
    return s.resources.add(c.webview_label, default_menu());
  });
  d.add("menu", "append", [&s](const json& args, const Caller& c) -> Reply {
    const auto m = container(s, c, args);
    auto items = items_arg(s, c, args, *m);
    m->items.insert(m->items.end(), items.begin(), items.end());
    return nullptr;
  });
  d.add("menu", "prepend", [&s](const json& args, const Caller& c) -> Reply {
    const auto m = container(s, c, args);
    auto items = items_arg(s, c, args, *m);
    // A single range insert keeps the given order: prepending A, B to a menu holding C gives A, B,
    // C.
    m->items.insert(m->items.begin(), items.begin(), items.end());
    return nullptr;
  });
  d.add("menu", "insert", [&s](const json& args, const Caller& c) -> Reply {
    const auto m = container(s, c, args);
    const auto at = arg<std::size_t>(args, "position");
    // A position equal to the size is valid and appends. With three items, 0 to 3 are accepted
    // here, but only 0 to 2 in "remove-at".
    if (at > m->items.size()) return std::unexpected("position out of range");
    auto items = items_arg(s, c, args, *m);
    m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(at), items.begin(), items.end());
    return nullptr;
  });
  d.add("menu", "remove", [&s](const json& args, const Caller& c) -> Reply {
    const auto m = container(s, c, args);
    const auto victim = node(s, c, args, "item");
    // Compares node pointers and removes every occurrence of the item in this menu, though not in
    // its submenus. The item's handle is not released, so the page can insert it again.
    if (std::erase(m->items, victim) == 0) return std::unexpected("the item is not in the menu");
    return nullptr;
  });
  d.add("menu", "remove-at", [&s](const json& args, const Caller& c) -> Reply {
    const auto m = container(s, c, args);
    const auto at = arg<std::size_t>(args, "position");
    if (at >= m->items.size()) return std::unexpected("position out of range");
    // This copy keeps the node alive after the erase, so that its handle can still be asked for.
    const auto removed = m->items[at];
    m->items.erase(m->items.begin() + static_cast<std::ptrdiff_t>(at));
    return s.resources.id_of(c.webview_label, removed);
  });
  d.add("menu", "list-items", [&s](const json& args, const Caller& c) -> Reply {
    json all = json::array();
    for (const auto& n : container(s, c, args)->items) all.push_back(describe(s, c, n));
    return all;
  });
  d.add("menu", "find-item", [&s](const json& args, const Caller& c) -> Reply {
    Node found;
    // Finding nothing is a normal null answer, not an error. The returned pointer is only tested;
    // `found` is what holds the node.
    if (!find_by_item_id(*container(s, c, args), arg<std::string>(args, "itemId"), &found)) {
      return nullptr;
    }
    return describe(s, c, found);
  });
}

void add_display(Dispatcher& d, ModuleState& s) {
  d.add("menu", "popup", [&s](const json& args, const Caller& c) -> Reply {
    const auto m = container(s, c, args);
    std::optional<Point> at;
    // One coordinate is enough to ask for a position, and then both are read. With neither, `at`
    // stays empty and the backend gets no position.
    if (args.contains("x") || args.contains("y"))
      at = Point{arg<double>(args, "x"), arg<double>(args, "y")};
    // Defaults to the window the request came from; a page may name another.
    const auto window =
        optional_arg<std::string>(args, "window").value_or(std::string(c.window_label));
    if (auto shown = s.host.popup_menu(window, m, at); !shown) return failed(shown.error());
    return nullptr;
  });
  d.add("menu", "set-as-app-menu", [&s](const json& args, const Caller& c) -> Reply {
    const auto m = container(s, c, args);
    // A submenu passes container(), so the kind is tested again here.
    if (m->kind != MenuKind::Menu) return std::unexpected("only a menu can be a menu bar");
    if (auto set = s.host.set_app_menu(m); !set) return failed(set.error());
    return nullptr;
  });
  d.add("menu", "set-as-window-menu", [&s](const json& args, const Caller& c) -> Reply {
    const auto m = container(s, c, args);
    if (m->kind != MenuKind::Menu) return std::unexpected("only a menu can be a menu bar");
    const auto window =
        optional_arg<std::string>(args, "window").value_or(std::string(c.window_label));
    if (auto set = s.host.set_window_menu(window, m); !set) return failed(set.error());
    return nullptr;
  });
  // Each lambda copies the pointer, not the loop variable; it points to a string literal, which
  // lives as long as the program.
  for (const auto* mac_only : {"set-as-help-menu", "set-as-windows-menu"}) {
    d.add("menu", mac_only, [mac_only](const json&, const Caller&) -> Reply {
      return std::unexpected("menu:" + std::string(mac_only) + " is only available on macOS");
    });
  }
  // Installed once, while the modules are being added, and it serves menus from all web views. It
  // captures `s`, so the module state must outlive any activation.
  s.host.on_menu_activated([&s](MenuNode& activated) {
    // Toggled before the event goes out, so a listener that asks "is-checked" in response reads
    // the new state.
    if (activated.kind == MenuKind::Check) activated.checked = !activated.checked;
    // The "app/" prefix matches what app:listen stores, and the event module refuses such names,
    // so pages cannot emit this event themselves. No target is given, so listeners in every web
    // view get it.
    s.events.emit("app/menu-activated", {{"itemId", activated.id}});
  });
}
}  // namespace

void add_menu_module(Dispatcher& d, ModuleState& s) {
  add_structure(d, s);
  add_reads_and_writes(d, s);
  add_display(d, s);
}

}  // namespace shell::bridge
