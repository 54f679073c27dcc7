// Native menus for the command modules: a shell menu tree becomes a GMenuModel whose items
// activate actions on the GtkApplication, shown as a popover, the application's menu bar or
// a menu bar of one window. A shown menu is a snapshot: changing an item afterwards takes
// effect when the menu is shown or set again.
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "platform/linux/backend.hpp"
#include "platform/linux/bridge_host.hpp"
#include "platform/linux/gobject_ptr.hpp"
#include "platform/linux/signal_connections.hpp"
#include "platform/linux/window.hpp"

namespace shell::platform::gtk {

// User data of an action's "activate" signal. The weak pointer lets a menu tree be released while
// its snapshot is still shown; on_action then finds no node and does nothing.
struct ActionTarget {
  BridgeHost* host;
  std::weak_ptr<bridge::MenuNode> node;
};

// Everything one shown menu registered, stored in menu_actions_ under the menu's key. Erasing the
// entry is the whole teardown, so anything newly registered for a menu has to be undone in the
// destructor.
struct BridgeHost::MenuActions {
  GtkApplication* application = nullptr;
  std::vector<std::string> names;
  std::vector<GObjectPtr<GSimpleAction>> actions;
  std::vector<std::unique_ptr<ActionTarget>> targets;
  GObjectPtr<GMenu> model;
  GtkWidget* popover = nullptr;  // popups only; parented to a web view
  bool closed = false;
  SignalConnections signals;  // on the actions and the popover

  ~MenuActions() {
    // No handler runs while the actions and the popover go.
    signals.disconnect_all();
    // The application's action map holds its own references, so releasing ours would leave the
    // actions registered; they have to be removed by name.
    for (const auto& name : names) {
      g_action_map_remove_action(G_ACTION_MAP(application), name.c_str());
    }
    // Counterpart of gtk_widget_set_parent in popup_menu: the popover is held by its parent and
    // goes when it is unparented.
    if (popover != nullptr) gtk_widget_unparent(popover);
  }
};

namespace {

using bridge::MenuKind;
using bridge::MenuNode;

struct GBytesUnref {
  void operator()(GBytes* bytes) const noexcept { g_bytes_unref(bytes); }
};

// Rows are tightly packed at 4 bytes a pixel, so a 16x16 image has a stride of 64 and needs 1024
// bytes in rgba. g_bytes_new copies the pixels, so the image may change or go afterwards.
GObjectPtr<GdkTexture> texture(const Image& image) {
  const std::unique_ptr<GBytes, GBytesUnref> bytes(
      g_bytes_new(image.rgba.data(), image.rgba.size()));
  return adopt(gdk_memory_texture_new(static_cast<int>(image.width), static_cast<int>(image.height),
                                      GDK_MEMORY_R8G8B8A8, bytes.get(),
                                      static_cast<gsize>(image.width) * 4));
}

}  // namespace

// The locked pointer keeps the node alive through the callback, even if the callback releases the
// menu that owned it.
void BridgeHost::on_action(GSimpleAction* action, GVariant* /*parameter*/, gpointer data) noexcept {
  auto* target = static_cast<ActionTarget*>(data);
  auto node = target->node.lock();
  if (!node) return;
  // Only check items have a state, so a null result means a plain item. With an "activate" handler
  // connected, GSimpleAction no longer toggles a boolean state by itself, so it is flipped here,
  // before the callback runs. The node's own checked field is not written here.
  if (GVariant* state = g_action_get_state(G_ACTION(action))) {
    g_simple_action_set_state(action, g_variant_new_boolean(!g_variant_get_boolean(state)));
    g_variant_unref(state);
  }
  try {
    if (target->host->menu_callback_) target->host->menu_callback_(*node);
  } catch (...) {
    // A failed delivery must not unwind into GTK; the activation is simply not reported.
  }
}

void BridgeHost::drop_actions(const std::string& key) {
  menu_actions_.erase(key);
}

// Only marks the popup and schedules the removal. Erasing the entry here would unparent the
// popover inside its own signal and remove the chosen action before it runs.
void BridgeHost::on_popup_closed(GtkPopover* popover, gpointer data) noexcept {
  auto* host = static_cast<BridgeHost*>(data);
  for (auto& [key, acts] : host->menu_actions_) {
    if (acts->popover == GTK_WIDGET(popover)) acts->closed = true;
  }
  // A sweep already pending will also collect this popup, since it erases whatever is marked
  // closed by the time it runs.
  if (host->sweep_source_ != 0) return;
  host->sweep_source_ = g_idle_add_full(
      G_PRIORITY_LOW,
      +[](gpointer d) noexcept -> gboolean {
        auto* self = static_cast<BridgeHost*>(d);
        // Returning G_SOURCE_REMOVE ends this source, so its id must be cleared: otherwise later
        // popups would never schedule a sweep and the destructor would remove a source that no
        // longer exists.
        self->sweep_source_ = 0;
        std::erase_if(self->menu_actions_, [](const auto& entry) { return entry.second->closed; });
        return G_SOURCE_REMOVE;
      },
      host, nullptr);
}

// Replaces whatever was registered under the key, which is "app", "window/" plus a label, or
// "popup/" plus a number. The returned model is borrowed: the new entry in menu_actions_ owns it
// until the key is rebuilt or dropped.
GMenuModel* BridgeHost::build_model(const std::string& key, const std::shared_ptr<MenuNode>& menu) {
  drop_actions(key);
  auto acts = std::make_unique<MenuActions>();
  acts->application = backend_.application();
  acts->model = adopt(g_menu_new());
  // Accelerators bind application-wide, so a popup, which lives only briefly, shows the key text
  // without binding it.
  const bool with_accels = !key.starts_with("popup/");

  // A std::function because the lambda calls itself for submenus. It captures locals by reference
  // and so must not outlive this call.
  std::function<void(GMenu*, const std::shared_ptr<MenuNode>&)> fill =
      [&](GMenu* out, const std::shared_ptr<MenuNode>& parent) {
        auto section = adopt(g_menu_new());
        auto close_section = [&] {
          // Separators become section boundaries, and empty sections are skipped. The items A,
          // separator, separator, B give two sections, [A] and [B], and a leading or trailing
          // separator leaves no trace.
          if (g_menu_model_get_n_items(G_MENU_MODEL(section.get())) == 0) return;
          g_menu_append_section(out, nullptr, G_MENU_MODEL(section.get()));
          section = adopt(g_menu_new());
        };
        for (const auto& node : parent->items) {
          if (node->kind == MenuKind::Separator) {
            close_section();
            continue;
          }
          if (node->kind == MenuKind::Submenu) {
            auto sub = adopt(g_menu_new());
            fill(sub.get(), node);
            g_menu_append_submenu(section.get(), node->text.c_str(), G_MENU_MODEL(sub.get()));
            continue;
          }
          // The counter is shared by the menus of this host, so removing one menu's actions by
          // name cannot hit another's. An action added as "shell-menu-7" is addressed from menu
          // items as "app.shell-menu-7".
          const auto name = "shell-menu-" + std::to_string(next_action_++);
          auto action = adopt(node->kind == MenuKind::Check
                                  ? g_simple_action_new_stateful(
                                        name.c_str(), nullptr, g_variant_new_boolean(node->checked))
                                  : g_simple_action_new(name.c_str(), nullptr));
          g_simple_action_set_enabled(action.get(), node->enabled);
          // Each target is allocated on its own because the signal keeps its raw address, which
          // must stay the same while the vector grows.
          auto& target =
              acts->targets.emplace_back(std::make_unique<ActionTarget>(ActionTarget{this, node}));
          acts->signals.connect(action.get(), "activate", G_CALLBACK(&BridgeHost::on_action),
                                target.get());
          g_action_map_add_action(G_ACTION_MAP(acts->application), G_ACTION(action.get()));
          const auto detailed = "app." + name;
          auto item = adopt(g_menu_item_new(node->text.c_str(), detailed.c_str()));
          if (!node->accelerator.empty()) {
            // This attribute only displays the shortcut beside the item; the key itself is bound
            // by the call below.
            g_menu_item_set_attribute(item.get(), "accel", "s", node->accelerator.c_str());
            if (with_accels) {
              const char* accels[] = {node->accelerator.c_str(), nullptr};
              gtk_application_set_accels_for_action(acts->application, detailed.c_str(), accels);
            }
          }
          if (node->icon && !node->icon->rgba.empty()) {
            auto tex = texture(*node->icon);
            g_menu_item_set_icon(item.get(), G_ICON(tex.get()));
          }
          g_menu_append_item(section.get(), item.get());
          acts->names.push_back(name);
          acts->actions.push_back(std::move(action));
        }
        // Adds the items after the last separator, or the whole menu when it has none.
        close_section();
      };
  fill(acts->model.get(), menu);
  auto* model = G_MENU_MODEL(acts->model.get());
  menu_actions_[key] = std::move(acts);
  return model;
}

// Works out the point in the web view's logical coordinates, since the popover is parented to that
// view. A given point is taken as relative to the window widget.
Result<void> BridgeHost::popup_menu(std::string_view window_label, std::shared_ptr<MenuNode> menu,
                                    std::optional<bridge::Point> at) {
  auto* window = backend_.find_window(window_label);
  if (!window || !window->gtk_window())
    return fail("window not found: " + std::string(window_label));
  GtkWidget* view = GTK_WIDGET(window->web_view());
  GtkWidget* toplevel = GTK_WIDGET(window->gtk_window());

  graphene_point_t point{};
  if (at) {
    const graphene_point_t in_client{static_cast<float>(at->x), static_cast<float>(at->y)};
    if (!gtk_widget_compute_point(toplevel, view, &in_client, &point)) point = in_client;
  } else {
    // At the pointer: its position on the window's surface, into the web view's coordinates.
    // A display may have no seat at all (a headless compositor): then there is no pointer.
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(toplevel));
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(toplevel));
    GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
    double x = 0, y = 0, sx = 0, sy = 0;
    if (surface && pointer) gdk_surface_get_device_position(surface, pointer, &x, &y, nullptr);
    gtk_native_get_surface_transform(GTK_NATIVE(toplevel), &sx, &sy);
    // The device position is relative to the surface, which can include client-side shadows. A
    // pointer at (140, 90) with an offset of (12, 10) is at (128, 80) in the window widget.
    // Without a pointer, x and y stay 0.
    const graphene_point_t in_window{static_cast<float>(x - sx), static_cast<float>(y - sy)};
    if (!gtk_widget_compute_point(toplevel, view, &in_window, &point)) point = in_window;
  }

  // A fresh key per popup keeps build_model from dropping the actions of an earlier one that has
  // closed but still waits for its sweep.
  const auto key = "popup/" + std::to_string(next_popup_++);
  GMenuModel* model = build_model(key, menu);
  GtkWidget* popover = gtk_popover_menu_new_from_model(model);
  auto& acts = *menu_actions_[key];
  // Recorded before the popover is shown, because on_popup_closed finds the entry by this pointer
  // and the destructor uses it to unparent the widget.
  acts.popover = popover;
  gtk_widget_set_parent(popover, view);
  // A 1x1 rectangle with no arrow and start alignment makes the menu open from the point itself,
  // as a context menu does, instead of centred on it.
  const GdkRectangle rect{static_cast<int>(point.x), static_cast<int>(point.y), 1, 1};
  gtk_popover_set_pointing_to(GTK_POPOVER(popover), &rect);
  gtk_popover_set_has_arrow(GTK_POPOVER(popover), FALSE);
  gtk_widget_set_halign(popover, GTK_ALIGN_START);

  // "closed" comes before the chosen item's action runs, so the popup's actions are dropped
  // later, from an idle sweep.
  acts.signals.connect(popover, "closed", G_CALLBACK(&BridgeHost::on_popup_closed), this);
  gtk_popover_popup(GTK_POPOVER(popover));
  return {};
}

Result<void> BridgeHost::set_app_menu(std::shared_ptr<MenuNode> menu) {
  GMenuModel* model = build_model("app", menu);
  gtk_application_set_menubar(backend_.application(), model);
  // The list belongs to the application and must not be freed.
  for (GList* w = gtk_application_get_windows(backend_.application()); w; w = w->next) {
    if (GTK_IS_APPLICATION_WINDOW(w->data)) {
      gtk_application_window_set_show_menubar(GTK_APPLICATION_WINDOW(w->data), TRUE);
    }
  }
  return {};
}

// Accepts two layouts: the web view as the window's direct child, before any menu was set, or a
// box with a menu bar as its first child, as built below. The layout is checked before
// build_model, so a refused call leaves the current menu working.
Result<void> BridgeHost::set_window_menu(std::string_view window_label,
                                         std::shared_ptr<MenuNode> menu) {
  auto* window = backend_.find_window(window_label);
  if (!window || !window->gtk_window())
    return fail("window not found: " + std::string(window_label));
  GtkWindow* w = window->gtk_window();
  GtkWidget* view = GTK_WIDGET(window->web_view());
  GtkWidget* child = gtk_window_get_child(w);

  GtkWidget* bar = nullptr;
  if (child != view) {
    GtkWidget* first = child ? gtk_widget_get_first_child(child) : nullptr;
    // The type checks are false for null, so a window without a child is refused here too.
    if (!GTK_IS_BOX(child) || !GTK_IS_POPOVER_MENU_BAR(first)) {
      return fail("the window's layout has no place for a menu bar");
    }
    bar = first;
  }
  GMenuModel* model = build_model("window/" + std::string(window_label), menu);
  if (bar) {
    gtk_popover_menu_bar_set_menu_model(GTK_POPOVER_MENU_BAR(bar), model);
    return {};
  }
  // Put the bar above the web view; the window keeps its own reference to the view.
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  // A widget can have only one parent, so the view must leave the window before it is appended to
  // the box.
  gtk_window_set_child(w, nullptr);
  gtk_box_append(GTK_BOX(box), gtk_popover_menu_bar_new_from_model(model));
  // Gives the view the height that the menu bar leaves over.
  gtk_widget_set_vexpand(view, TRUE);
  gtk_box_append(GTK_BOX(box), view);
  gtk_window_set_child(w, box);
  return {};
}

void BridgeHost::on_menu_activated(std::function<void(bridge::MenuNode&)> callback) {
  menu_callback_ = std::move(callback);
}

BridgeHost::BridgeHost(GtkBackend& backend) : backend_(backend) {}

BridgeHost::~BridgeHost() {
  // The idle source holds a raw pointer to this host and must not fire after it is gone. The
  // remaining menus are torn down when menu_actions_ is destroyed after this body, so the
  // GtkApplication must still exist then.
  if (sweep_source_ != 0) g_source_remove(sweep_source_);
}

}  // namespace shell::platform::gtk
