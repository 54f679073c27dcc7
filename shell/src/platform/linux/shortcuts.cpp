/*
 * Turns key presses, mouse buttons and Ctrl + wheel into core::Action values before the widgets
 * inside the window get the event. Two capture-phase controllers share one heap-allocated
 * Shortcuts. Their handlers return TRUE to stop an event they take and FALSE to let it travel on
 * to the page.
 */
#include "platform/linux/shortcuts.hpp"

#include <cmath>
#include <memory>
#include <utility>

namespace shell::platform::gtk {

namespace {

struct Shortcuts {
  ActionHandler run;
  double smooth_scroll = 0.0;  // wheel travel not yet turned into a zoom step
};

// Other bits in `state`, such as Caps Lock or a held mouse button, are dropped so that they cannot
// spoil a match: Ctrl + Shift with Caps Lock on still gives kControl | kShift.
std::uint8_t modifiers_of(GdkModifierType state) noexcept {
  std::uint8_t held = core::kNoModifier;
  if ((state & GDK_CONTROL_MASK) != 0) held |= core::kControl;
  if ((state & GDK_SHIFT_MASK) != 0) held |= core::kShift;
  if ((state & GDK_ALT_MASK) != 0) held |= core::kAlt;
  return held;
}

gboolean on_key_pressed(GtkEventControllerKey* /*controller*/, guint keyval, guint /*keycode*/,
                        GdkModifierType state, gpointer data) noexcept {
  auto& shortcuts = *static_cast<Shortcuts*>(data);
  // With Shift or Caps Lock a letter arrives as its capital, so it is lowered before the lookup:
  // Ctrl + Shift + R is looked up as "r" with kControl | kShift. A keyval without a name goes on
  // to the page.
  const char* name = gdk_keyval_name(gdk_keyval_to_lower(keyval));
  if (name == nullptr) return FALSE;
  const auto action = core::action_for_key(name, modifiers_of(state));
  if (!action) return FALSE;
  shortcuts.run(*action);
  return TRUE;
}

// Buttons 8 and 9 are taken on press and their releases swallowed, so that the page never sees
// half a click. Ctrl + wheel zooms instead of scrolling.
gboolean on_pointer_event(GtkEventControllerLegacy* /*controller*/, GdkEvent* event,
                          gpointer data) noexcept {
  auto& shortcuts = *static_cast<Shortcuts*>(data);
  const GdkEventType type = gdk_event_get_event_type(event);
  if (type == GDK_BUTTON_PRESS || type == GDK_BUTTON_RELEASE) {
    const auto action = core::action_for_button(gdk_button_event_get_button(event));
    if (!action) return FALSE;
    if (type == GDK_BUTTON_PRESS) shortcuts.run(*action);
    return TRUE;
  }
  if (type != GDK_SCROLL) return FALSE;
  if ((gdk_event_get_modifier_state(event) & GDK_CONTROL_MASK) == 0) return FALSE;
  switch (gdk_scroll_event_get_direction(event)) {
    case GDK_SCROLL_UP:
      shortcuts.run(core::Action::ZoomIn);
      return TRUE;
    case GDK_SCROLL_DOWN:
      shortcuts.run(core::Action::ZoomOut);
      return TRUE;
    case GDK_SCROLL_SMOOTH: {
      double dx = 0.0, dy = 0.0;
      gdk_scroll_event_get_deltas(event, &dx, &dy);
      shortcuts.smooth_scroll += dy;
      // Touchpads send fractions of a step, so they add up across events: three deltas of 0.4 make
      // 1.2, which runs one ZoomOut and keeps 0.2. A single delta of -2.5 from zero runs ZoomIn
      // twice and keeps -0.5.
      while (std::abs(shortcuts.smooth_scroll) >= 1.0) {
        const bool up = shortcuts.smooth_scroll < 0;
        shortcuts.smooth_scroll += up ? 1.0 : -1.0;
        shortcuts.run(up ? core::Action::ZoomIn : core::Action::ZoomOut);
      }
      return TRUE;
    }
    default:
      // Sideways scrolling with Ctrl held is swallowed too, without zooming.
      return TRUE;
  }
}

void free_shortcuts(gpointer data, GClosure* /*closure*/) noexcept {
  std::unique_ptr<Shortcuts>(static_cast<Shortcuts*>(data));
}

}  // namespace

void install_shortcuts(GtkWindow* window, ActionHandler run) {
  auto* shortcuts = std::make_unique<Shortcuts>(Shortcuts{std::move(run)}).release();

  GtkEventController* keys = gtk_event_controller_key_new();
  gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
  // Only this connection gets free_shortcuts, since giving it to the pointer's connection as well
  // would delete the shared state twice.
  g_signal_connect_data(keys, "key-pressed", G_CALLBACK(&on_key_pressed), shortcuts,
                        &free_shortcuts, GConnectFlags{});
  // The window takes over the controller's reference, so nothing is released here.
  gtk_widget_add_controller(GTK_WIDGET(window), keys);

  GtkEventController* pointer = gtk_event_controller_legacy_new();
  gtk_event_controller_set_propagation_phase(pointer, GTK_PHASE_CAPTURE);
  g_signal_connect(pointer, "event", G_CALLBACK(&on_pointer_event), shortcuts);
  gtk_widget_add_controller(GTK_WIDGET(window), pointer);
}

}  // namespace shell::platform::gtk
