// The floor of the start-up figures: a WebKitGTK window of the program's size with nothing in it.
#include "announce.h"

int main() {
  gtk_init(nullptr, nullptr);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* view = webkit_web_view_new();
  gtk_window_set_default_size(GTK_WINDOW(window), 1320, 860);
  gtk_container_add(GTK_CONTAINER(window), view);
  announce_when(WEBKIT_WEB_VIEW(view), "true");
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), "<!doctype html>", nullptr);
  gtk_widget_show_all(window);
  gtk_main();
}
