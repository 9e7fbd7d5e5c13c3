#include "shell/main_window.h"

#include "shell/gobject_support.h"

namespace shell {
namespace {

/// Also the icon of every dialog.
void set_icon(std::string_view png) {
  const Owned<GInputStream> stream(g_memory_input_stream_new_from_data(png.data(), std::ssize(png), nullptr));
  // X11 drops an icon as large as the source, which does not fit into one request.
  const Owned<GdkPixbuf> icon(
      gdk_pixbuf_new_from_stream_at_scale(stream.get(), 128, 128, TRUE, nullptr, nullptr));
  if (icon) gtk_window_set_default_icon(icon.get());
}

}  // namespace

GtkWindow* create_main_window(const app_context::Context& context, GtkWidget* content) {
  set_icon(context.icon_png);
  const app_context::Window& wanted = context.window;
  auto* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window, wanted.title.c_str());
  gtk_window_set_default_size(window, wanted.size.width, wanted.size.height);
  gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  gtk_widget_set_size_request(content, wanted.min_size.width, wanted.min_size.height);
  gtk_container_add(GTK_CONTAINER(window), content);
  gtk_widget_grab_focus(content);
  return window;
}

}  // namespace shell
