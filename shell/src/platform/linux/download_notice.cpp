#include "platform/linux/download_notice.hpp"

#include <gtk/gtk.h>

#include <string>

#include "platform/linux/gobject_ptr.hpp"

namespace shell::platform::gtk {

namespace {

constexpr const char* kNoticesKey = "shell-download-notices";
constexpr int kMaxNotices = 4;  // older ones make room for new ones

std::string file_uri(const std::filesystem::path& path) {
  GCharPtr uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
  return uri ? uri.get() : std::string();
}

// Hands the button's address (the file, or its folder) to its default application.
void on_show_uri(GtkButton* button, gpointer /*unused*/) noexcept {
  const auto* uri = static_cast<const char*>(g_object_get_data(G_OBJECT(button), "uri"));
  auto* window = GTK_WINDOW(gtk_widget_get_root(GTK_WIDGET(button)));
  if (uri != nullptr && window != nullptr) gtk_show_uri(window, uri, GDK_CURRENT_TIME);
}

void on_close(GtkButton* /*button*/, gpointer notice) noexcept {
  GtkWidget* widget = GTK_WIDGET(notice);
  if (GtkWidget* column = gtk_widget_get_parent(widget)) gtk_box_remove(GTK_BOX(column), widget);
}

GtkWidget* uri_button(const char* label, const std::string& uri) {
  GtkWidget* button = gtk_button_new_with_label(label);
  g_object_set_data_full(G_OBJECT(button), "uri", g_strdup(uri.c_str()), &g_free);
  g_signal_connect(button, "clicked", G_CALLBACK(&on_show_uri), nullptr);
  return button;
}

}  // namespace

GtkWidget* with_download_notices(WebKitWebView* view) {
  GtkWidget* overlay = gtk_overlay_new();
  gtk_overlay_set_child(GTK_OVERLAY(overlay), GTK_WIDGET(view));
  GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
  gtk_widget_set_halign(column, GTK_ALIGN_END);
  gtk_widget_set_valign(column, GTK_ALIGN_END);
  gtk_widget_set_margin_end(column, 12);
  gtk_widget_set_margin_bottom(column, 12);
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay), column);
  g_object_set_data(G_OBJECT(view), kNoticesKey, column);
  return overlay;
}

void announce_download(WebKitWebView* view, const std::filesystem::path& saved) {
  if (view == nullptr) return;
  auto* column = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(view), kNoticesKey));
  if (column == nullptr) return;

  GtkWidget* notice = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
  gtk_widget_add_css_class(notice, "osd");
  gtk_widget_add_css_class(notice, "toolbar");
  const std::string text = "Descarga guardada: " + saved.filename().string();
  GtkWidget* label = gtk_label_new(text.c_str());
  gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_MIDDLE);
  gtk_label_set_max_width_chars(GTK_LABEL(label), 48);
  gtk_box_append(GTK_BOX(notice), label);
  gtk_box_append(GTK_BOX(notice), uri_button("Abrir", file_uri(saved)));
  gtk_box_append(GTK_BOX(notice),
                 uri_button("Mostrar en la carpeta", file_uri(saved.parent_path())));
  GtkWidget* close = gtk_button_new_from_icon_name("window-close-symbolic");
  gtk_widget_set_tooltip_text(close, "Cerrar");
  g_signal_connect(close, "clicked", G_CALLBACK(&on_close), notice);
  gtk_box_append(GTK_BOX(notice), close);

  gtk_box_append(GTK_BOX(column), notice);
  int count = 0;
  for (GtkWidget* child = gtk_widget_get_first_child(column); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    ++count;
  }
  while (count-- > kMaxNotices) gtk_box_remove(GTK_BOX(column), gtk_widget_get_first_child(column));
}

}  // namespace shell::platform::gtk
