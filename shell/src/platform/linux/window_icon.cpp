/*
 * Decodes PNG bytes into packed RGBA and puts such an image on an X11 window as its _NET_WM_ICON
 * property. set_window_icon() converts the pixels once and ties them to the window's realize
 * signal, so that every new surface gets them; a window already realized gets them at once too.
 */
#include "platform/linux/window_icon.hpp"

#include <X11/Xatom.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gdk/x11/gdkx.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/linux/gobject_ptr.hpp"

namespace shell::platform::gtk {
namespace {

// _NET_WM_ICON: width, height, then one unpremultiplied ARGB pixel a CARDINAL, which Xlib
// takes as a C long each, whatever its size.
std::vector<unsigned long> net_wm_icon(const Image& icon) {
  // Braces make two elements, the width and the height; parentheses would make `width` copies of
  // the height.
  std::vector<unsigned long> data{icon.width, icon.height};
  data.reserve(2 + icon.rgba.size() / 4);
  for (std::size_t i = 0; i + 3 < icon.rgba.size(); i += 4) {
    const auto* p = &icon.rgba[i];
    // Bytes 11 22 33 FF (hex) become FF112233. Widening before the shift matters: as an int, an
    // alpha of 128 or more would reach the sign bit and spread ones through a 64-bit long.
    data.push_back((static_cast<unsigned long>(p[3]) << 24) |
                   (static_cast<unsigned long>(p[0]) << 16) |
                   (static_cast<unsigned long>(p[1]) << 8) | p[2]);
  }
  return data;
}

using IconData = std::vector<unsigned long>;

void apply_icon(GtkWindow* window, const IconData& data) {
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
  // There is no surface before the window is realized, and on other display backends the X11 calls
  // below would not apply.
  if (surface == nullptr || !GDK_IS_X11_SURFACE(surface)) return;
  GdkDisplay* display = gdk_surface_get_display(surface);
  // With format 32 the length counts elements, not bytes. Xlib copies the data, so the caller
  // keeps its vector.
  XChangeProperty(gdk_x11_display_get_xdisplay(display), gdk_x11_surface_get_xid(surface),
                  gdk_x11_get_xatom_by_name_for_display(display, "_NET_WM_ICON"), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(data.data()),
                  static_cast<int>(data.size()));
}

void on_realize(GtkWidget* widget, gpointer data) noexcept {
  apply_icon(GTK_WINDOW(widget), *static_cast<const IconData*>(data));
}

// GLib calls this when the handler is disconnected or the window goes, not after each signal, so
// on_realize() may run again with the same pixels.
void delete_icon_data(gpointer data, GClosure* /*closure*/) noexcept {
  delete static_cast<IconData*>(data);
}

}  // namespace

std::optional<Image> decode_png(std::span<const std::uint8_t> png) {
  if (png.empty()) return std::nullopt;
  auto loader = adopt(gdk_pixbuf_loader_new_with_type("png", nullptr));
  if (!loader) return std::nullopt;
  const bool written = gdk_pixbuf_loader_write(loader.get(), png.data(), png.size(), nullptr);
  // Closed in every case: a loader dropped while open complains on the terminal.
  const bool closed = gdk_pixbuf_loader_close(loader.get(), nullptr);
  // The pixbuf and its pixels last only as long as `loader`, so they are copied out before
  // returning.
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());  // owned by the loader
  if (!written || !closed || pixbuf == nullptr) return std::nullopt;
  if (gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 ||
      gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB) {
    return std::nullopt;
  }

  const int width = gdk_pixbuf_get_width(pixbuf);
  const int height = gdk_pixbuf_get_height(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  // Rows may be padded: three RGB pixels fill 9 bytes, yet the next row may start at 12. Each row
  // is therefore found by the stride, not by width times channels.
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf);
  if (width <= 0 || height <= 0 || (channels != 3 && channels != 4)) return std::nullopt;

  Image image;
  image.width = static_cast<std::uint32_t>(width);
  image.height = static_cast<std::uint32_t>(height);
  image.rgba.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  for (int y = 0; y < height; ++y) {
    const guint8* row = pixels + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < width; ++x) {
      const guint8* p = row + static_cast<std::ptrdiff_t>(x) * channels;
      // Without an alpha channel the pixel is made opaque.
      image.rgba.insert(image.rgba.end(), {p[0], p[1], p[2], channels == 4 ? p[3] : guint8{255}});
    }
  }
  return image;
}

void set_window_icon(GtkWindow* window, const Image& icon) {
  // The pixel count must match the stated size, since the property carries both: 16 by 16 needs
  // exactly 1024 bytes.
  if (icon.width == 0 || icon.height == 0 ||
      icon.rgba.size() != static_cast<std::size_t>(icon.width) * icon.height * 4) {
    return;
  }
  auto data = std::make_unique<IconData>(net_wm_icon(icon));
  // Taken before release() empties `data`; the vector itself stays where it is, now owned by the
  // handler.
  const IconData& kept = *data;
  // After GTK's own realize, which sets (or clears) the icon from the icon theme. The handler
  // owns the pixels.
  g_signal_connect_data(window, "realize", G_CALLBACK(&on_realize), data.release(),
                        &delete_icon_data, G_CONNECT_AFTER);
  // A realized window has already sent its signal, so the handler alone would come too late.
  if (gtk_widget_get_realized(GTK_WIDGET(window))) apply_icon(window, kept);
}

}  // namespace shell::platform::gtk
