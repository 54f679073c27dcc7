// Native menus for the command modules: menu bars (the application's, or one window's) and
// context menus, built from the page's menu trees. Each shown item gets a command id; the
// window procedure reports chosen ids back here.
#include <map>

#include "backend.hpp"
#include "bridge_host.hpp"
#include "dpi.hpp"
#include "text.hpp"
#include "window.hpp"

namespace shell::platform::win32 {

using bridge::MenuKind;
using bridge::MenuNode;

struct BridgeHost::Menus {
  std::function<void(MenuNode&)> callback;
  // The items of each shown menu by command id, under the key of what shows them: "app",
  // a window's menu bar, or the context menu.
  std::map<std::string, std::map<unsigned, std::shared_ptr<MenuNode>>, std::less<>> items;
  std::shared_ptr<MenuNode> app_menu;
  std::map<HWND, bool> own_menu;  // windows whose menu bar is their own, not the application's
  unsigned next_id = 1;

  unsigned take_id() {
    // Menu command ids are 16 bits wide; 0 means "none".
    if (next_id > 0xFFFF) next_id = 1;
    return next_id++;
  }

  void fill(HMENU menu, const std::string& key, const MenuNode& node) {
    for (const auto& item : node.items) {
      if (!item) continue;
      std::wstring text = to_utf16(item->text);
      if (!item->accelerator.empty()) text += L"\t" + to_utf16(item->accelerator);
      const UINT state = item->enabled ? 0U : MF_GRAYED;
      switch (item->kind) {
        case MenuKind::Separator:
          AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
          break;
        case MenuKind::Menu:
        case MenuKind::Submenu: {
          HMENU sub = CreatePopupMenu();
          fill(sub, key, *item);
          AppendMenuW(menu, MF_POPUP | state, reinterpret_cast<UINT_PTR>(sub), text.c_str());
          break;
        }
        case MenuKind::Item:
        case MenuKind::Check: {
          const unsigned id = take_id();
          items[key][id] = item;
          const UINT checked = item->kind == MenuKind::Check && item->checked ? MF_CHECKED : 0U;
          AppendMenuW(menu, MF_STRING | state | checked, id, text.c_str());
          break;
        }
      }
    }
  }

  HMENU build_bar(const std::string& key, const std::shared_ptr<MenuNode>& node) {
    items.erase(key);
    if (!node) return nullptr;
    HMENU bar = CreateMenu();
    fill(bar, key, *node);
    return bar;
  }

  void set_bar(HWND window, HMENU bar) {
    HMENU old = GetMenu(window);
    SetMenu(window, bar);
    if (old != nullptr) DestroyMenu(old);
    DrawMenuBar(window);
  }

  std::shared_ptr<MenuNode> find(unsigned id) {
    for (auto& [key, by_id] : items) {
      if (auto found = by_id.find(id); found != by_id.end()) return found->second;
    }
    return nullptr;
  }
};

std::string window_key(HWND window) {
  return "window:" + std::to_string(reinterpret_cast<std::uintptr_t>(window));
}

BridgeHost::BridgeHost(Win32Backend& backend) : backend_(backend) {}
BridgeHost::~BridgeHost() = default;

Result<void> BridgeHost::popup_menu(std::string_view window, std::shared_ptr<MenuNode> menu,
                                    std::optional<bridge::Point> at) {
  HWND handle = native_window(window);
  if (handle == nullptr) return fail("window not found: " + std::string(window));
  if (!menu) return fail("no menu to show");
  if (!menus_) menus_ = std::make_unique<Menus>();
  POINT screen{};
  if (at) {
    const UINT dpi = dpi_of_window(handle);
    screen = POINT{scale(at->x, dpi), scale(at->y, dpi)};
    ClientToScreen(handle, &screen);
  } else {
    GetCursorPos(&screen);
  }
  // A menu runs a loop of its own, which must not run inside the engine's message handler
  // that asked for it: the window shows it once the handler has returned.
  auto* target = backend_.find_window(window);
  target->show_context_menu_later([this, menu, screen](HWND owner) {
    HMENU popup = CreatePopupMenu();
    menus_->items.erase("popup");
    menus_->fill(popup, "popup", *menu);
    const auto chosen = static_cast<unsigned>(TrackPopupMenuEx(
        popup, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, screen.x, screen.y, owner, nullptr));
    DestroyMenu(popup);
    if (chosen != 0) menu_command(owner, chosen);
  });
  return {};
}

Result<void> BridgeHost::set_app_menu(std::shared_ptr<MenuNode> menu) {
  if (!menus_) menus_ = std::make_unique<Menus>();
  menus_->app_menu = menu;
  for (const auto& label : window_labels()) {
    HWND handle = native_window(label);
    if (handle != nullptr && !menus_->own_menu[handle]) window_created(handle);
  }
  return {};
}

Result<void> BridgeHost::set_window_menu(std::string_view window, std::shared_ptr<MenuNode> menu) {
  HWND handle = native_window(window);
  if (handle == nullptr) return fail("window not found: " + std::string(window));
  if (!menus_) menus_ = std::make_unique<Menus>();
  menus_->own_menu[handle] = true;
  menus_->set_bar(handle, menus_->build_bar(window_key(handle), menu));
  return {};
}

void BridgeHost::window_created(HWND window) {
  if (!menus_ || !menus_->app_menu) return;
  menus_->set_bar(window, menus_->build_bar(window_key(window), menus_->app_menu));
}

void BridgeHost::on_menu_activated(std::function<void(MenuNode&)> callback) {
  if (!menus_) menus_ = std::make_unique<Menus>();
  menus_->callback = std::move(callback);
}

void BridgeHost::menu_command(HWND /*window*/, unsigned command) {
  if (!menus_ || !menus_->callback) return;
  if (auto item = menus_->find(command)) {
    if (item->kind == MenuKind::Check) item->checked = !item->checked;
    menus_->callback(*item);
  }
}

}  // namespace shell::platform::win32
