#include "shell/main_window.h"

#include <algorithm>
#include <utility>

#include "shell/gobject_support.h"

namespace shell {
namespace {

using app_context::Size;

/// A title bar and border as window managers commonly draw them. The real frame is known only once the window
/// is on the screen; until then this one is assumed, so that on most small screens the window starts at the
/// size that it keeps.
constexpr Size USUAL_FRAME{.width = 2, .height = 40};

/// Also the icon of every dialog.
void set_icon(std::string_view png) {
  const Owned<GInputStream> stream(g_memory_input_stream_new_from_data(png.data(), std::ssize(png), nullptr));
  // X11 drops an icon as large as the source, which does not fit into one request.
  const Owned<GdkPixbuf> icon(
      gdk_pixbuf_new_from_stream_at_scale(stream.get(), 128, 128, TRUE, nullptr, nullptr));
  if (icon) gtk_window_set_default_icon(icon.get());
}

/// What the monitor leaves to windows: its area less the panels and docks.
GdkRectangle work_area(GdkMonitor* monitor) {
  GdkRectangle area{};
  gdk_monitor_get_workarea(monitor, &area);
  return area;
}

/// Where GTK centres a new window: on the monitor under the pointer.
GdkMonitor* starting_monitor() {
  GdkDisplay* display = gdk_display_get_default();
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
  if (!pointer) {
    GdkMonitor* primary = gdk_display_get_primary_monitor(display);
    return primary ? primary : gdk_display_get_monitor(display, 0);
  }
  int x = 0;
  int y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  return gdk_display_get_monitor_at_point(display, x, y);
}

bool inside(const GdkRectangle& inner, const GdkRectangle& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

/// The wanted size of the page, or less where a window of that size with `frame` around it would not fit into
/// `area`. Lowers the page's minimum as far.
Size fit_into(GtkWidget* content, const app_context::Window& wanted, Size frame, const GdkRectangle& area) {
  const Size size{.width = std::min(wanted.size.width, area.width - frame.width),
                  .height = std::min(wanted.size.height, area.height - frame.height)};
  gtk_widget_set_size_request(content, std::min(wanted.min_size.width, size.width),
                              std::min(wanted.min_size.height, size.height));
  return size;
}

/// Once the window manager has framed the window, moves and shrinks a window whose frame reaches past the
/// work area until all of it can be reached. Later the user decides.
void keep_frame_in_work_area(GtkWindow* window, GtkWidget* content, const app_context::Window& wanted) {
  on_signal(window, "map-event", [window, content, wanted, done = false](GdkEvent*) mutable {
    if (std::exchange(done, true)) return false;
    GdkWindow* shown = gtk_widget_get_window(GTK_WIDGET(window));
    GdkRectangle outer{};
    gdk_window_get_frame_extents(shown, &outer);
    const GdkRectangle area =
        work_area(gdk_display_get_monitor_at_window(gdk_window_get_display(shown), shown));
    if (inside(outer, area)) return false;

    int width = 0;
    int height = 0;
    gtk_window_get_size(window, &width, &height);
    const Size frame{.width = outer.width - width, .height = outer.height - height};
    const Size size = fit_into(content, wanted, frame, area);
    gtk_window_resize(window, size.width, size.height);
    gtk_window_move(window, area.x + (area.width - size.width - frame.width) / 2,
                    area.y + (area.height - size.height - frame.height) / 2);
    return false;
  });
}

}  // namespace

GtkWindow* create_main_window(const app_context::Context& context, GtkWidget* content) {
  set_icon(context.icon_png);
  const app_context::Window& wanted = context.window;
  auto* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window, wanted.title.c_str());
  const Size size = fit_into(content, wanted, USUAL_FRAME, work_area(starting_monitor()));
  gtk_window_set_default_size(window, size.width, size.height);
  gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  keep_frame_in_work_area(window, content, wanted);
  gtk_container_add(GTK_CONTAINER(window), content);
  gtk_widget_grab_focus(content);
  return window;
}

}  // namespace shell
