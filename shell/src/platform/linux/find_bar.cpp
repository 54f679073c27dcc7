/*
 * Searches the page from a text field and shows how many matches there are. Typing, Enter, the
 * arrow buttons and Esc arrive as widget signals, whose static handlers get the FindBar back from
 * the user data and drive WebKit's find controller. Its answers come later as signals of their
 * own, and those write the label. The text lives only in the field, so each search reads it
 * afresh, and moving to another match carries on from the last search started.
 */
#include "platform/linux/find_bar.hpp"

#include <string>

namespace shell::platform::gtk {

namespace {

// Limit given to both the count and the search, and the bound show_count() compares with: 1000
// matches are shown as a number, anything above as "Más de 1000".
constexpr guint kMaxMatches = 1000;
// With wrap-around, going on from the last match leads to the first, and going back from the first
// leads to the last.
constexpr guint32 kFindOptions =
    WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND;

GtkWidget* icon_button(const char* icon, const char* tooltip) {
  GtkWidget* button = gtk_button_new_from_icon_name(icon);
  gtk_widget_set_tooltip_text(button, tooltip);
  gtk_button_set_has_frame(GTK_BUTTON(button), FALSE);
  // A click leaves the keyboard focus in the search field, so typing, Enter and Esc go on working
  // there.
  gtk_widget_set_focus_on_click(button, FALSE);
  return button;
}

}  // namespace

FindBar::FindBar(WebKitWebView* view)
    : view_(view), controller_(webkit_web_view_get_find_controller(view)) {
  // These widgets start with a floating reference; retain() sinks it, so the bar keeps its own
  // reference when a container takes the widget too.
  bar_ = retain(gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6));
  entry_ = retain(gtk_search_entry_new());
  count_ = retain(gtk_label_new(""));
  GtkWidget* bar = bar_.get();
  GtkWidget* entry = entry_.get();
  GtkWidget* count = count_.get();
  gtk_widget_add_css_class(bar, "toolbar");
  gtk_widget_set_margin_start(bar, 6);
  gtk_widget_set_margin_end(bar, 6);

  // In milliseconds: "search-changed" waits for a short pause in typing, so a quickly typed word
  // does not start a search for each letter.
  gtk_search_entry_set_search_delay(GTK_SEARCH_ENTRY(entry), 100);
  g_object_set(entry, "placeholder-text", "Buscar en la página", nullptr);
  gtk_widget_set_size_request(entry, 280, -1);
  gtk_accessible_update_property(GTK_ACCESSIBLE(entry), GTK_ACCESSIBLE_PROPERTY_LABEL,
                                 "Buscar en la página", -1);

  gtk_widget_set_margin_start(count, 6);

  GtkWidget* previous = icon_button("go-up-symbolic", "Anterior (Mayús+Intro)");
  GtkWidget* next = icon_button("go-down-symbolic", "Siguiente (Intro)");
  GtkWidget* spacer = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
  gtk_widget_set_hexpand(spacer, TRUE);
  GtkWidget* close = icon_button("window-close-symbolic", "Cerrar (Esc)");

  gtk_box_append(GTK_BOX(bar), entry);
  gtk_box_append(GTK_BOX(bar), previous);
  gtk_box_append(GTK_BOX(bar), next);
  gtk_box_append(GTK_BOX(bar), count);
  gtk_box_append(GTK_BOX(bar), spacer);
  gtk_box_append(GTK_BOX(bar), close);
  gtk_widget_set_visible(bar, FALSE);

  signals_.connect(entry, "search-changed", G_CALLBACK(&FindBar::on_search_changed), this);
  signals_.connect(entry, "activate", G_CALLBACK(&FindBar::on_next), this);
  signals_.connect(entry, "next-match", G_CALLBACK(&FindBar::on_next), this);
  signals_.connect(entry, "previous-match", G_CALLBACK(&FindBar::on_previous), this);
  signals_.connect(entry, "stop-search", G_CALLBACK(&FindBar::on_stop), this);
  signals_.connect(next, "clicked", G_CALLBACK(&FindBar::on_next), this);
  signals_.connect(previous, "clicked", G_CALLBACK(&FindBar::on_previous), this);
  signals_.connect(close, "clicked", G_CALLBACK(&FindBar::on_stop), this);

  // Shift+Enter before the field's own Enter handling.
  GtkEventController* keys = gtk_event_controller_key_new();
  // The capture phase runs before the entry's own key handling; later, Shift+Enter could already
  // have been taken as a plain Enter.
  gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
  signals_.connect(keys, "key-pressed", G_CALLBACK(&FindBar::on_entry_key), this);
  // The entry takes over the reference to the key controller, so nothing is released here.
  gtk_widget_add_controller(entry, keys);

  signals_.connect(controller_, "counted-matches", G_CALLBACK(&FindBar::on_counted), this);
  signals_.connect(controller_, "failed-to-find-text", G_CALLBACK(&FindBar::on_failed), this);
}

void FindBar::open() {
  gtk_widget_set_visible(bar_.get(), TRUE);
  gtk_widget_grab_focus(entry_.get());
  gtk_editable_select_region(GTK_EDITABLE(entry_.get()), 0, -1);
  // close() ended the earlier search but left its text in the field, so that text has to be
  // searched again to bring back the highlights and give next and previous something to continue.
  if (gtk_editable_get_text(GTK_EDITABLE(entry_.get()))[0] != '\0') search();
}

void FindBar::close() {
  webkit_find_controller_search_finish(controller_);
  gtk_widget_set_visible(bar_.get(), FALSE);
  gtk_widget_grab_focus(GTK_WIDGET(view_));
}

void FindBar::search() {
  const char* text = gtk_editable_get_text(GTK_EDITABLE(entry_.get()));
  // An emptied field ends the search, which removes the highlights, and blanks the label instead
  // of reporting no matches.
  if (text[0] == '\0') {
    webkit_find_controller_search_finish(controller_);
    gtk_label_set_text(GTK_LABEL(count_.get()), "");
    return;
  }
  // Two requests, because searching highlights and selects while counting only reports a number.
  // They share text, options and limit so that the label agrees with what is highlighted.
  webkit_find_controller_count_matches(controller_, text, kFindOptions, kMaxMatches);
  webkit_find_controller_search(controller_, text, kFindOptions, kMaxMatches);
}

void FindBar::show_count(guint matches) {
  std::string text;
  if (matches == 0) {
    text = "Sin coincidencias";
  } else if (matches == 1) {
    text = "1 coincidencia";
  } else if (matches > kMaxMatches) {
    text = "Más de " + std::to_string(kMaxMatches) + " coincidencias";
  } else {
    text = std::to_string(matches) + " coincidencias";
  }
  gtk_label_set_text(GTK_LABEL(count_.get()), text.c_str());
}

void FindBar::on_search_changed(GtkSearchEntry* /*entry*/, gpointer self) noexcept {
  static_cast<FindBar*>(self)->search();
}

void FindBar::on_next(GtkWidget* /*widget*/, gpointer self) noexcept {
  auto& bar = *static_cast<FindBar*>(self);
  // An empty field has no search to continue, as search() has finished it.
  if (gtk_editable_get_text(GTK_EDITABLE(bar.entry_.get()))[0] == '\0') return;
  webkit_find_controller_search_next(bar.controller_);
}

void FindBar::on_previous(GtkWidget* /*widget*/, gpointer self) noexcept {
  auto& bar = *static_cast<FindBar*>(self);
  if (gtk_editable_get_text(GTK_EDITABLE(bar.entry_.get()))[0] == '\0') return;
  webkit_find_controller_search_previous(bar.controller_);
}

void FindBar::on_stop(GtkWidget* /*widget*/, gpointer self) noexcept {
  static_cast<FindBar*>(self)->close();
}

gboolean FindBar::on_entry_key(GtkEventControllerKey* /*controller*/, guint keyval,
                               guint /*keycode*/, GdkModifierType state, gpointer self) noexcept {
  const bool enter =
      keyval == GDK_KEY_Return || keyval == GDK_KEY_KP_Enter || keyval == GDK_KEY_ISO_Enter;
  // Enter without Shift passes on to the entry, whose "activate" leads to on_next().
  if (!enter || (state & GDK_SHIFT_MASK) == 0) return FALSE;
  on_previous(nullptr, self);
  // Stops the key here; otherwise the entry could also activate and step forward again, undoing
  // the move.
  return TRUE;
}

void FindBar::on_counted(WebKitFindController* /*controller*/, guint matches,
                         gpointer self) noexcept {
  static_cast<FindBar*>(self)->show_count(matches);
}

void FindBar::on_failed(WebKitFindController* /*controller*/, gpointer self) noexcept {
  // A failed search gives the same text as a count of zero, so the order in which the two answers
  // arrive does not matter.
  static_cast<FindBar*>(self)->show_count(0);
}

}  // namespace shell::platform::gtk
