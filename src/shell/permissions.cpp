/*
 * Decides whether a page call may run one of the shell's operations and whether an address may be
 * opened. allows() first rejects foreign documents and names without a colon, then splits the name
 * and looks for a grant that fits window, service and operation together. allows_opening() tests
 * an address against the opener scope alone. Both are plain lookups in the tables that
 * page_permissions() fills, so a new operation is refused until its name is added there.
 */
#include "shell/permissions.h"

#include <algorithm>

namespace shell {
namespace {

/// A pattern is a text, or its beginning followed by "*".
bool matches(std::string_view pattern, std::string_view text) {
  return pattern.ends_with('*') ? text.starts_with(pattern.substr(0, pattern.size() - 1)) : text == pattern;
}

}  // namespace

bool Permissions::allows(const Caller& caller, std::string_view operation) const {
  if (!caller.is_own_page || !is_shell_operation(operation)) return false;
  // The check above ensures a colon, without which the second substr would start past the end and
  // throw. "window:close" gives the service "window" of size 6, and the name starts at 7, "close".
  const std::string_view service = operation.substr(0, operation.find(':'));
  const std::string_view name = operation.substr(service.size() + 1);
  // One grant has to satisfy all three conditions. Only the window label may use a star; service
  // and operation are compared whole.
  return std::ranges::any_of(grants, [&](const Grant& grant) {
    return matches(grant.windows, caller.window_label) && grant.service == service &&
           std::ranges::count(grant.operations, name) > 0;
  });
}

bool Permissions::allows_opening(std::string_view url) const {
  return std::ranges::any_of(opener_scope, [&](std::string_view pattern) { return matches(pattern, url); });
}

// The tables hold views, which stay valid after the return because they point at string literals.
Permissions page_permissions() {
  std::vector<Grant> grants{
      {"main",
       "app",
       {"version", "name", "shell_version", "identifier", "bundle_type", "add_listener", "remove_listener"}},
      {"main", "event", {"listen", "stop_listening", "emit", "emit_to"}},
      {"main", "image", {"create", "from_bytes", "from_path", "pixels", "size"}},
      {"main",
       "menu",
       {"create",
        "create_default",
        "get",
        "append",
        "prepend",
        "insert",
        "remove",
        "remove_at",
        "items",
        "pop_up",
        "text",
        "set_text",
        "is_enabled",
        "set_enabled",
        "is_checked",
        "set_checked",
        "set_accelerator",
        "set_icon",
        "use_as_app_menu",
        "use_as_window_menu",
        "use_as_help_menu",
        "use_as_windows_menu"}},
      {"main",
       "path",
       {"resolve", "resolve_known_folder", "normalize", "join", "parent", "extension", "base_name",
        "is_absolute"}},
      {"main", "resource", {"close"}},
      {"main",
       "tray",
       {"create", "get_by_id", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu",
        "set_menu_on_left_click", "set_temp_folder", "set_title", "set_tooltip", "set_visible"}},
      {"main", "web_view", {"list", "position", "size", "toggle_developer_tools"}},
      {"main",
       "window",
       {"list",
        "title",
        "theme",
        "scale_factor",
        "inner_position",
        "outer_position",
        "inner_size",
        "outer_size",
        "current_monitor",
        "primary_monitor",
        "available_monitors",
        "monitor_at_point",
        "cursor_position",
        "is_fullscreen",
        "is_minimized",
        "is_maximized",
        "is_focused",
        "is_decorated",
        "is_resizable",
        "is_maximizable",
        "is_minimizable",
        "is_closable",
        "is_visible",
        "is_enabled",
        "is_always_on_top",
        "toggle_maximize",
        "minimize",
        "close"}},
      {"main", "dialog", {"message", "open", "save"}},
      {"main", "fs", {"read_text_file", "write_text_file"}},
      {"main", "opener", {"open_url", "reveal_item"}},
      {"main", "analytics", {"capture", "identify", "alias", "reset", "distinct_id", "config"}},
      {"main", "shell", {"open"}},
      {"main", "updater", {"check", "download_and_install"}},
      {"main", "process", {"restart"}},
  };
  return {.grants = std::move(grants), .opener_scope = {"mailto:*", "tel:*", "http://*", "https://*"}};
}

}  // namespace shell
