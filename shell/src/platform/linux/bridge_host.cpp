/*
 * Answers questions about windows, web views, monitors and folders by reading GTK, GDK, GLib and
 * Xlib at the moment of the call, so a returned state is a snapshot. Calls that take a label look
 * the window up in the backend again and report a missing one as an empty optional or a failure.
 * Positions and sizes are given in device pixels: GTK's logical values are multiplied by the scale
 * factor, while X11 root coordinates are in device pixels already and must not be scaled again.
 * The state kept between calls here is devtools_open_, which toggle_devtools writes and
 * forget_webview clears.
 */
#include "platform/linux/bridge_host.hpp"

#include <X11/Xatom.h>
#include <gdk/x11/gdkx.h>
#include <webkit/webkit.h>

#include <cmath>

#include "platform/linux/backend.hpp"
#include "platform/linux/window.hpp"

namespace shell::platform::gtk {

namespace {

using bridge::Monitor;
using bridge::Point;
using bridge::Size;

// GDK reports geometry in logical pixels, so a 1920x1080 area at scale 2 comes out as a size of
// 3840x2160.
Monitor describe(GdkMonitor* monitor) {
  GdkRectangle area;
  gdk_monitor_get_geometry(monitor, &area);
  const double scale = gdk_monitor_get_scale_factor(monitor);
  Monitor m;
  const char* connector = gdk_monitor_get_connector(monitor);
  const char* model = gdk_monitor_get_model(monitor);
  // Connector and model may both be null, and a string must not be built from a null pointer.
  m.name = connector ? connector : (model ? model : "");
  m.scale_factor = scale;
  m.position = {area.x * scale, area.y * scale};
  m.size = {area.width * scale, area.height * scale};
  // Work area starts as the full geometry and is narrowed only on X11; on other displays the two
  // stay equal.
  GdkRectangle work = area;
  if (GDK_IS_X11_MONITOR(monitor)) gdk_x11_monitor_get_workarea(monitor, &work);
  m.work_position = {work.x * scale, work.y * scale};
  m.work_size = {work.width * scale, work.height * scale};
  return m;
}

// The X11 root coordinates of the surface's origin and its frame extents, when on X11.
struct X11Frame {
  Point origin;
  int left = 0, right = 0, top = 0, bottom = 0;
  bool above = false;
};

// Returns nothing without an X11 surface, which callers take as "global position unknown". A
// missing or malformed property is not an error: the extents then stay 0 and above stays false.
std::optional<X11Frame> x11_frame(GdkSurface* surface) {
  if (surface == nullptr || !GDK_IS_X11_SURFACE(surface)) return std::nullopt;
  Display* display = gdk_x11_display_get_xdisplay(gdk_surface_get_display(surface));
  const ::Window xid = gdk_x11_surface_get_xid(surface);
  X11Frame frame;
  int x = 0, y = 0;
  ::Window child = 0;
  // Translating the window's own (0, 0) to the root gives the true screen position even when a
  // window manager has reparented the window into a frame.
  XTranslateCoordinates(display, xid, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  frame.origin = {static_cast<double>(x), static_cast<double>(y)};

  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, xid, XInternAtom(display, "_NET_FRAME_EXTENTS", False), 0, 4,
                         False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
      data != nullptr && count == 4 && format == 32) {
    // Xlib hands format 32 data over as an array of long, even where long is 64 bits wide, so
    // int32_t would misread it. The property's order is left, right, top, bottom.
    const auto* v = reinterpret_cast<const long*>(data);
    frame.left = static_cast<int>(v[0]);
    frame.right = static_cast<int>(v[1]);
    frame.top = static_cast<int>(v[2]);
    frame.bottom = static_cast<int>(v[3]);
  }
  if (data) XFree(data);
  // The pointer was just freed; without the reset, a second call that fails before setting it
  // would lead to a double free below.
  data = nullptr;
  const Atom above = XInternAtom(display, "_NET_WM_STATE_ABOVE", False);
  if (XGetWindowProperty(display, xid, XInternAtom(display, "_NET_WM_STATE", False), 0, 64, False,
                         XA_ATOM, &type, &format, &count, &after, &data) == Success &&
      data != nullptr && format == 32) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count; ++i) frame.above = frame.above || atoms[i] == above;
  }
  if (data) XFree(data);
  return frame;
}

}  // namespace

// A leftover entry would make a later web view with the same label count as already open, and its
// first toggle would close instead of show. The map's transparent comparator allows the lookup
// without building a string.
void BridgeHost::forget_webview(std::string_view webview) {
  if (const auto found = devtools_open_.find(webview); found != devtools_open_.end()) {
    devtools_open_.erase(found);
  }
}

GtkWindow* BridgeHost::gtk_window(std::string_view label) const {
  auto* window = backend_.find_window(label);
  return window ? window->gtk_window() : nullptr;
}

std::vector<std::string> BridgeHost::window_labels() {
  return backend_.windows().labels();
}

// Combines three coordinate spaces: the view inside the window widget, the widget inside its
// surface, and the surface on the X11 root. Off X11 the positions and always_on_top are not
// assigned and keep the defaults of WindowState.
std::optional<bridge::WindowState> BridgeHost::window(std::string_view label) {
  auto* linux_window = backend_.find_window(label);
  if (!linux_window || !linux_window->gtk_window()) return std::nullopt;
  GtkWindow* w = linux_window->gtk_window();
  GtkWidget* widget = GTK_WIDGET(w);
  GtkWidget* view = GTK_WIDGET(linux_window->web_view());
  bridge::WindowState s;
  const char* title = gtk_window_get_title(w);
  s.title = title ? title : "";
  gboolean dark = FALSE;
  g_object_get(gtk_widget_get_settings(widget), "gtk-application-prefer-dark-theme", &dark,
               nullptr);
  s.theme = dark ? "dark" : "light";
  const double scale = gtk_widget_get_scale_factor(widget);
  s.scale_factor = scale;
  s.inner_size = {gtk_widget_get_width(view) * scale, gtk_widget_get_height(view) * scale};

  // A window that is not realised has no surface; the outer size then falls back to the view's
  // size.
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(w));
  Size surface_size = s.inner_size;
  if (surface) {
    surface_size = {gdk_surface_get_width(surface) * scale,
                    gdk_surface_get_height(surface) * scale};
  }
  graphene_point_t in_window{};
  const graphene_point_t origin{};
  if (!gtk_widget_compute_point(view, widget, &origin, &in_window)) in_window = origin;
  double sx = 0, sy = 0;  // the window widget's offset inside its surface (client shadows)
  gtk_native_get_surface_transform(GTK_NATIVE(w), &sx, &sy);
  if (const auto frame = x11_frame(surface)) {
    // Only the logical offsets are scaled. With the origin at (100, 50), no surface offset, the
    // view 30 below the window's top and scale 2, the inner position is (100, 110).
    s.inner_position = {frame->origin.x + (sx + in_window.x) * scale,
                        frame->origin.y + (sy + in_window.y) * scale};
    // Frame extents lie outside the surface, so they are subtracted from the origin and added to
    // the size: an origin of (100, 50) with left 4 and top 28 gives (96, 22).
    s.outer_position = {frame->origin.x - frame->left, frame->origin.y - frame->top};
    s.outer_size = {surface_size.width + frame->left + frame->right,
                    surface_size.height + frame->top + frame->bottom};
    s.always_on_top = frame->above;
  } else {
    s.outer_size = surface_size;
  }
  s.closable = gtk_window_get_deletable(w);
  s.decorated = gtk_window_get_decorated(w);
  s.enabled = gtk_widget_get_sensitive(widget);
  s.focused = gtk_window_is_active(w);
  s.fullscreen = gtk_window_is_fullscreen(w);
  s.resizable = gtk_window_get_resizable(w);
  // Follows resizable because toggle_maximised refuses a window that is not resizable.
  s.maximisable = s.resizable;
  s.maximised = gtk_window_is_maximized(w);
  s.minimisable = true;
  // The minimised state is read from the surface, which must exist and be a toplevel before the
  // cast.
  s.minimised = surface && GDK_IS_TOPLEVEL(surface) &&
                (gdk_toplevel_get_state(GDK_TOPLEVEL(surface)) & GDK_TOPLEVEL_STATE_MINIMIZED);
  s.visible = gtk_widget_get_visible(widget) && gtk_widget_get_mapped(widget);
  return s;
}

std::vector<Monitor> BridgeHost::monitors() {
  std::vector<Monitor> all;
  GListModel* list = gdk_display_get_monitors(gdk_display_get_default());
  for (guint i = 0; i < g_list_model_get_n_items(list); ++i) {
    // g_list_model_get_item returns a new reference, which adopt takes over and releases at the
    // end of the iteration.
    auto monitor = adopt(GDK_MONITOR(g_list_model_get_item(list, i)));
    all.push_back(describe(monitor.get()));
  }
  return all;
}

// X11 may have no primary monitor set, and other displays are not asked for one; both cases fall
// back to the first monitor listed.
std::optional<Monitor> BridgeHost::primary_monitor() {
  GdkDisplay* display = gdk_display_get_default();
  if (GDK_IS_X11_DISPLAY(display)) {
    if (GdkMonitor* primary = gdk_x11_display_get_primary_monitor(display)) {
      return describe(primary);
    }
  }
  auto all = monitors();
  if (all.empty()) return std::nullopt;
  return all.front();
}

std::optional<Monitor> BridgeHost::current_monitor(std::string_view label) {
  GtkWindow* w = gtk_window(label);
  if (!w) return std::nullopt;
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(w));
  if (!surface) return std::nullopt;
  GdkMonitor* monitor =
      gdk_display_get_monitor_at_surface(gdk_surface_get_display(surface), surface);
  if (!monitor) return std::nullopt;
  return describe(monitor);
}

// Answers only on X11, in root coordinates. XQueryPointer returns False when the pointer is on
// another screen, and its coordinates are then not usable.
std::optional<Point> BridgeHost::cursor_position() {
  GdkDisplay* display = gdk_display_get_default();
  if (!GDK_IS_X11_DISPLAY(display)) return std::nullopt;
  Display* x = gdk_x11_display_get_xdisplay(display);
  ::Window root = 0, child = 0;
  int rx = 0, ry = 0, wx = 0, wy = 0;
  unsigned mask = 0;
  if (!XQueryPointer(x, DefaultRootWindow(x), &root, &child, &rx, &ry, &wx, &wy, &mask)) {
    return std::nullopt;
  }
  return Point{static_cast<double>(rx), static_cast<double>(ry)};
}

Result<void> BridgeHost::toggle_maximised(std::string_view label) {
  GtkWindow* w = gtk_window(label);
  if (!w) return fail("window not found: " + std::string(label));
  // Checked before the current state, so a window that is not resizable is refused in both
  // directions.
  if (!gtk_window_get_resizable(w)) return fail("the window cannot be maximised");
  if (gtk_window_is_maximized(w)) {
    gtk_window_unmaximize(w);
  } else {
    gtk_window_maximize(w);
  }
  return {};
}

std::vector<bridge::WebviewState> BridgeHost::webviews() {
  std::vector<bridge::WebviewState> all;
  backend_.windows().for_each([&](const std::string& label, const TopLevelWindow& window) {
    GtkWidget* view = GTK_WIDGET(window.web_view());
    const double scale = gtk_widget_get_scale_factor(view);
    graphene_point_t at{};
    const graphene_point_t origin{};
    // The position is relative to the window widget, not to the screen. If no transform between
    // the two widgets can be found, it falls back to (0, 0).
    if (!gtk_widget_compute_point(view, GTK_WIDGET(window.gtk_window()), &origin, &at)) at = origin;
    // A window's one web view carries the window's label.
    all.push_back({label,
                   label,
                   {at.x * scale, at.y * scale},
                   {gtk_widget_get_width(view) * scale, gtk_widget_get_height(view) * scale}});
  });
  return all;
}

Result<void> BridgeHost::toggle_devtools(std::string_view webview) {
  auto* window = backend_.find_window(webview);
  if (!window) return fail("web view not found: " + std::string(webview));
  WebKitWebView* view = window->web_view();
  if (!webkit_settings_get_enable_developer_extras(webkit_web_view_get_settings(view))) {
    return fail("the developer tools are not enabled for this web view");
  }
  WebKitWebInspector* inspector = webkit_web_view_get_inspector(view);
  // A missing entry is created as false, so the first toggle shows the inspector. The reference
  // points into the map, so flipping it below stores the new state; a call refused above leaves no
  // entry behind.
  bool& open = devtools_open_[std::string(webview)];
  if (open) {
    webkit_web_inspector_close(inspector);
  } else {
    webkit_web_inspector_show(inspector);
  }
  open = !open;
  return {};
}

std::optional<std::string> BridgeHost::base_folder(bridge::BaseFolder folder) {
  using bridge::BaseFolder;
  const char* path = nullptr;
  switch (folder) {
    case BaseFolder::Home:
      path = g_get_home_dir();
      break;
    case BaseFolder::Config:
      path = g_get_user_config_dir();
      break;
    case BaseFolder::Data:
      path = g_get_user_data_dir();
      break;
    case BaseFolder::Cache:
      path = g_get_user_cache_dir();
      break;
    case BaseFolder::Temp:
      path = g_get_tmp_dir();
      break;
    case BaseFolder::Download:
      path = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
      break;
    case BaseFolder::Document:
      path = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
      break;
    case BaseFolder::Picture:
      path = g_get_user_special_dir(G_USER_DIRECTORY_PICTURES);
      break;
  }
  // GLib owns these strings, so they are copied and not freed. A special folder such as Download
  // can be null when the user has none configured.
  if (path == nullptr || *path == '\0') return std::nullopt;
  return std::string(path);
}

void BridgeHost::run_in_page(std::string_view webview, std::string script) {
  auto* window = backend_.find_window(webview);
  if (!window || !window->web_view()) return;  // the web view has gone; nothing to deliver to
  // The length is passed explicitly, a null world name selects the page's own script world, and
  // without a callback neither a result nor a script error is reported back.
  webkit_web_view_evaluate_javascript(window->web_view(), script.c_str(),
                                      static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
                                      nullptr, nullptr);
}

}  // namespace shell::platform::gtk
