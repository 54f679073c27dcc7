#include "platform/linux/download_notice.hpp"

#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "core/openable_files.hpp"
#include "platform/linux/gobject_ptr.hpp"

namespace shell::platform::gtk {

namespace {

constexpr int kMaxNotices = 4;  // older ones make room for new ones
// A notice goes by itself once the user has had it in front of them this long: seconds in
// which its window was the active one and the pointer was not over it.
constexpr unsigned kNoticeSeconds = 10;

// One notice's countdown, owned by its once-a-second timer.
struct Countdown {
  GObjectPtr<GtkWidget> notice;  // may be closed meanwhile
  GtkEventController* pointer;   // owned by the notice
  unsigned seen = 0;
};

// What a button hands to the default application, owned by its "clicked" handler.
struct ShowUri {
  GtkWidget* notice;  // the button's ancestor, alive while the button is
  std::string uri;
};

std::string file_uri(const std::filesystem::path& path) {
  GCharPtr uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
  return uri ? uri.get() : std::string();
}

// Whether "Abrir" may hand `path` to its default application: GIO picks that application by
// the content type it finds from the name and the content, which must be one of the allowed
// types (core/openable_files.hpp) and belong to the name's extension. A file whose type
// cannot be told is not opened.
bool may_open_with_default_application(const std::filesystem::path& path) {
  GObjectPtr<GFile> file = adopt(g_file_new_for_path(path.c_str()));
  GObjectPtr<GFileInfo> info =
      adopt(g_file_query_info(file.get(), G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
                              G_FILE_QUERY_INFO_NONE, nullptr, nullptr));
  const char* type =
      info ? g_file_info_get_attribute_string(info.get(), G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE)
           : nullptr;
  if (type == nullptr) return false;
  GCharPtr mime(g_content_type_get_mime_type(type));
  return mime && core::is_openable_file(path.filename().string(), mime.get());
}

void remove_notice(GtkWidget* notice) {
  if (GtkWidget* column = gtk_widget_get_parent(notice)) gtk_box_remove(GTK_BOX(column), notice);
}

// Hands the button's address (the file, or its folder) to its default application; the
// notice has done its job.
void on_show_uri(GtkButton* button, gpointer data) noexcept {
  const auto& show = *static_cast<const ShowUri*>(data);
  auto* window = GTK_WINDOW(gtk_widget_get_root(GTK_WIDGET(button)));
  if (window != nullptr) gtk_show_uri(window, show.uri.c_str(), GDK_CURRENT_TIME);
  remove_notice(show.notice);
}

void delete_show_uri(gpointer data, GClosure* /*closure*/) noexcept {
  delete static_cast<ShowUri*>(data);
}

void on_close(GtkButton* /*button*/, gpointer notice) noexcept {
  remove_notice(GTK_WIDGET(notice));
}

// Once a second: counts the seconds the user could see the notice, and removes it after
// kNoticeSeconds of them.
gboolean on_tick(gpointer data) noexcept {
  auto& countdown = *static_cast<Countdown*>(data);
  GtkWidget* notice = countdown.notice.get();
  if (gtk_widget_get_parent(notice) == nullptr) return G_SOURCE_REMOVE;
  auto* window = GTK_WINDOW(gtk_widget_get_root(notice));
  if (window == nullptr || !gtk_window_is_active(window) ||
      gtk_event_controller_motion_contains_pointer(
          GTK_EVENT_CONTROLLER_MOTION(countdown.pointer))) {
    return G_SOURCE_CONTINUE;
  }
  if (++countdown.seen < kNoticeSeconds) return G_SOURCE_CONTINUE;
  remove_notice(notice);
  return G_SOURCE_REMOVE;
}

void delete_countdown(gpointer data) noexcept {
  delete static_cast<Countdown*>(data);
}

GtkWidget* uri_button(const char* label, const std::string& uri, GtkWidget* notice) {
  GtkWidget* button = gtk_button_new_with_label(label);
  auto show = std::make_unique<ShowUri>(ShowUri{notice, uri});
  g_signal_connect_data(button, "clicked", G_CALLBACK(&on_show_uri), show.release(),
                        &delete_show_uri, GConnectFlags{});
  return button;
}

}  // namespace

DownloadNotices::DownloadNotices(WebKitWebView* view)
    : overlay_(gtk_overlay_new()), column_(retain(gtk_box_new(GTK_ORIENTATION_VERTICAL, 6))) {
  gtk_overlay_set_child(GTK_OVERLAY(overlay_), GTK_WIDGET(view));
  GtkWidget* column = column_.get();
  gtk_widget_set_halign(column, GTK_ALIGN_END);
  gtk_widget_set_valign(column, GTK_ALIGN_END);
  gtk_widget_set_margin_end(column, 12);
  gtk_widget_set_margin_bottom(column, 12);
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay_), column);
}

void DownloadNotices::announce(const std::filesystem::path& saved) {
  GtkWidget* column = column_.get();

  GtkWidget* notice = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
  gtk_widget_add_css_class(notice, "osd");
  gtk_widget_add_css_class(notice, "toolbar");
  const std::string text = "Descarga guardada: " + saved.filename().string();
  GtkWidget* label = gtk_label_new(text.c_str());
  gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_MIDDLE);
  gtk_label_set_max_width_chars(GTK_LABEL(label), 48);
  gtk_box_append(GTK_BOX(notice), label);
  if (may_open_with_default_application(saved)) {
    gtk_box_append(GTK_BOX(notice), uri_button("Abrir", file_uri(saved), notice));
  }
  gtk_box_append(GTK_BOX(notice),
                 uri_button("Mostrar en la carpeta", file_uri(saved.parent_path()), notice));
  GtkWidget* close = gtk_button_new_from_icon_name("window-close-symbolic");
  gtk_widget_set_tooltip_text(close, "Cerrar");
  gtk_accessible_update_property(GTK_ACCESSIBLE(close), GTK_ACCESSIBLE_PROPERTY_LABEL, "Cerrar",
                                 -1);
  g_signal_connect(close, "clicked", G_CALLBACK(&on_close), notice);
  gtk_box_append(GTK_BOX(notice), close);

  GtkEventController* pointer = gtk_event_controller_motion_new();
  gtk_widget_add_controller(notice, pointer);  // the notice owns it
  auto countdown = std::make_unique<Countdown>(Countdown{retain(notice), pointer});
  g_timeout_add_seconds_full(G_PRIORITY_DEFAULT, 1, &on_tick, countdown.release(),
                             &delete_countdown);

  gtk_box_append(GTK_BOX(column), notice);
  int count = 0;
  for (GtkWidget* child = gtk_widget_get_first_child(column); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    ++count;
  }
  while (count-- > kMaxNotices) gtk_box_remove(GTK_BOX(column), gtk_widget_get_first_child(column));
}

}  // namespace shell::platform::gtk
