// The shell's own operations, "service:operation", as rows like the application's commands.
#pragma once

#include <functional>

#include <gtk/gtk.h>

#include "commands/command.h"
#include "shell/app_context.h"
#include "shell/updater.h"

namespace shell {

/// What the services act on; all of it lasts until the process ends.
struct ServiceTargets {
  const Permissions& permissions;
  GtkWindow* window;
  Updater& updater;
  std::function<void()> restart;
};

/// Only the operations that the page calls are served; the permissions grant more.
commands::Table service_table(const ServiceTargets& targets);

}  // namespace shell
