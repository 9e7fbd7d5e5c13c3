// The native dialogs, with Korean buttons whatever the system's language. Each returns at once and calls
// `done` when the user has answered. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtk/gtk.h>

namespace shell::dialogs {

void message(GtkWindow* parent, const std::string& text, std::function<void(bool accepted)> done);
void confirm(GtkWindow* parent, const std::string& text, std::function<void(bool accepted)> done);
void prompt(GtkWindow* parent, const std::string& text, const std::string& initial,
            std::function<void(std::optional<std::string> entered)> done);

struct PathRequest {
  GtkFileChooserAction action = GTK_FILE_CHOOSER_ACTION_OPEN;
  std::string title;
  bool multiple = false;
  /// For saving.
  std::string suggested_name;
};

/// No path means that the user cancelled.
void choose_paths(GtkWindow* parent, const PathRequest& request,
                  std::function<void(std::vector<std::string> paths)> done);

}  // namespace shell::dialogs
