#include "platform/linux/host_strip.hpp"

#include <optional>
#include <string>

#include "core/host_strip.hpp"

namespace shell::platform::gtk {

HostStrip::HostStrip(WebKitWebView* view, const OriginClassifier& classify)
    : view_(view),
      classify_(classify),
      strip_(gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6)),
      host_(gtk_label_new(nullptr)) {
  gtk_widget_add_css_class(strip_, "toolbar");
  GtkWidget* icon = gtk_image_new_from_icon_name("channel-secure-symbolic");
  gtk_box_append(GTK_BOX(strip_), icon);
  gtk_label_set_selectable(GTK_LABEL(host_), TRUE);
  gtk_label_set_ellipsize(GTK_LABEL(host_), PANGO_ELLIPSIZE_START);  // the end names the site
  gtk_box_append(GTK_BOX(strip_), host_);
  gtk_widget_set_visible(strip_, FALSE);
  signals_.connect(view, "load-changed", G_CALLBACK(&HostStrip::on_load_changed), this);
}

// Once a document is the view's (committed): before that the old page is still shown.
void HostStrip::on_load_changed(WebKitWebView* view, WebKitLoadEvent event,
                                gpointer self) noexcept {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  auto& strip = *static_cast<HostStrip*>(self);
  const char* uri = webkit_web_view_get_uri(view);
  std::optional<std::string> host;
  try {
    host = core::host_strip(strip.classify_, uri != nullptr ? uri : "");
  } catch (...) {
    host = "?";  // whose page it is cannot be told: not the service's
  }
  if (host) gtk_label_set_text(GTK_LABEL(strip.host_), host->c_str());
  gtk_widget_set_visible(strip.strip_, host.has_value());
}

}  // namespace shell::platform::gtk
