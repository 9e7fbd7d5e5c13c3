#pragma once

#include <gtk/gtk.h>

#include "shell/app_context.h"

namespace shell {

/// The application's one window around `content`, centred and not yet shown. It starts at its wanted size, or
/// smaller where that would not fit into the work area of its monitor.
GtkWindow* create_main_window(const app_context::Context& context, GtkWidget* content);

}  // namespace shell
