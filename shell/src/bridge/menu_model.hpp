// The shell's menu objects: a tree that pages build and a backend shows natively.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/image.hpp"

namespace shell::bridge {

enum class MenuKind { Menu, Submenu, Item, Check, Separator };

struct MenuNode {
  MenuKind kind = MenuKind::Item;
  std::string id;  // the page's id; reported when the item is activated
  std::string text;
  bool enabled = true;
  bool checked = false;  // check items only
  std::string accelerator;
  std::optional<Image> icon;
  std::vector<std::shared_ptr<MenuNode>> items;  // menus and submenus only
};

[[nodiscard]] inline bool holds_items(const MenuNode& node) {
  return node.kind == MenuKind::Menu || node.kind == MenuKind::Submenu;
}

}  // namespace shell::bridge
