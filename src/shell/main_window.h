#pragma once

#include <gtk/gtk.h>

#include "shell/app_context.h"

namespace shell {

/// The application's one window around `content`, centred and not yet shown.
GtkWindow* create_main_window(const app_context::Context& context, GtkWidget* content);

}  // namespace shell
