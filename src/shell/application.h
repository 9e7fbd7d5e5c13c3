#pragma once

#include <webkit2/webkit2.h>

#include "commands/dispatcher.h"
#include "shell/app_context.h"
#include "shell/gtk_desktop.h"
#include "shell/run.h"
#include "shell/session_client.h"
#include "shell/updater.h"

namespace shell {

/// The window, its page and the backend, joined. Tasks refer to it, so it lasts until the process ends.
class Application {
 public:
  enum class Ending { Quit, Restart };

  /// `startup_id` is the session manager's, as `take_startup_id` gives it.
  Application(app_context::Context context, fs::path executable, std::string startup_id,
              lib::Automation automation);

  /// Sets the backend up, shows the page and serves it until the window is closed or a restart is asked for.
  /// A signal to end, and the end of the session, close the window as the user would.
  Ending run();

 private:
  /// The permission check, then the shell's services or the application's commands.
  void route(lib::Invocation call);
  void end(Ending ending);

  const app_context::Context context_;
  WebKitWebView* const view_;
  GtkWindow* const window_;
  GtkDesktop desktop_;
  Updater updater_;
  const commands::Table services_;
  SessionClient session_;
  std::optional<Ending> ending_;
};

}  // namespace shell
