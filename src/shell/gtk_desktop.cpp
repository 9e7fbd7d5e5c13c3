/*
 * Carries out the backend's desktop requests, whichever thread they come from, by handing the GTK
 * and WebKit work to the main thread. Events are sent without waiting, while reading the clipboard
 * and launching block the caller until the main thread has answered. Showing an item asks the file
 * manager over D-Bus on the caller's own thread and falls back to launching the parent folder.
 */
#include "shell/gtk_desktop.h"

#include "shell/gobject_support.h"
#include "shell/main_thread.h"

namespace shell {
namespace {

constexpr int FILE_MANAGER_PATIENCE_MS = 3000;

std::string uri_of(const fs::path& path) {
  const Owned<GFile> file(g_file_new_for_path(path.c_str()));
  return take_string(g_file_get_uri(file.get()));
}

/// Asks whichever file manager is on the session bus to show the item selected.
bool show_items(const std::string& uri) {
  const Owned<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!bus) return false;
  const char* uris[] = {uri.c_str(), nullptr};
  // No file manager, a refused call and a timeout all give a null reply, which sends the caller to
  // its fallback.
  g_autoptr(GVariant) reply = g_dbus_connection_call_sync(
      bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
      "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr,
      G_DBUS_CALL_FLAGS_NONE, FILE_MANAGER_PATIENCE_MS, nullptr, nullptr);
  return reply != nullptr;
}

}  // namespace

void GtkDesktop::emit(std::string_view event, std::string payload) {
  // The payload goes in unquoted, so it must already be a JavaScript expression such as JSON:
  // event "saved" with {"id":1} gives CustomEvent('saved', { detail: {"id":1} }).
  main_thread::run(
      [view = view_,
       script = fmt::format("dispatchEvent(new CustomEvent('{}', {{ detail: {} }}))", event, payload)] {
        // Before the page has loaded there is nobody to tell.
        if (!webkit_web_view_get_uri(view) || webkit_web_view_is_loading(view)) return;
        webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                            nullptr);
      });
}

std::optional<std::string> GtkDesktop::clipboard_text() {
  return main_thread::call([]() -> std::optional<std::string> {
    char* content = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
    // Null means that the clipboard holds no text.
    if (!content) return std::nullopt;
    return take_string(content);
  });
}

Result<> GtkDesktop::launch_url(const std::string& url) {
  // Capturing by reference works because call() waits for the result.
  return main_thread::call([&]() -> Result<> {
    const Owned<GdkAppLaunchContext> context(gdk_display_get_app_launch_context(gdk_display_get_default()));
    g_autoptr(GError) error = nullptr;
    if (g_app_info_launch_default_for_uri(url.c_str(), G_APP_LAUNCH_CONTEXT(context.get()), &error))
      return {};
    return fail(std::string(error->message));
  });
}

Result<> GtkDesktop::launch_path(const fs::path& path) {
  return launch_url(uri_of(path));
}

Result<> GtkDesktop::show_in_folder(const fs::path& canonical) {
  if (show_items(uri_of(canonical))) return {};
  return launch_path(canonical.parent_path());
}

}  // namespace shell
