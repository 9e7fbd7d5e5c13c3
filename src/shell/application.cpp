/*
 * Joins the window, the web view and the backend, and runs the GTK loop. Calls from the page
 * arrive in `route`, which picks the backend or a shell service. Closing the window, a signal, the
 * session's end and a restart all meet in `end`, which lets `run` return the ending.
 */
#include "shell/application.h"

#include <algorithm>

#include "commands/setup.h"
#include "shell/ending_signals.h"
#include "shell/gobject_support.h"
#include "shell/main_window.h"
#include "shell/page_link.h"
#include "shell/page_requests.h"
#include "shell/services.h"
#include "shell/web_view.h"

namespace shell {

// Members are initialised in the order of their declaration, and later ones use earlier ones: the
// view needs the assets in `context_`, the window needs the view, and the services need the window
// and the updater.
Application::Application(app_context::Context context, fs::path executable, std::string startup_id,
                         lib::Automation automation)
    : context_(std::move(context)),
      view_(create_web_view(context_.assets, automation != nullptr)),
      window_(create_main_window(context_, GTK_WIDGET(view_))),
      desktop_(view_),
      updater_(context_.updater, context_.version, std::move(executable)),
      services_(service_table({context_.permissions, window_, updater_, [this] { end(Ending::Restart); }})),
      session_(context_.identifier, std::move(startup_id), [this] { end(Ending::Quit); }) {
  if (automation) automation(view_);
  serve_page_requests(view_, window_);
  link_page(view_, desktop_, [this](lib::Invocation call) { route(std::move(call)); });
  on_signal(window_, "delete-event", [this](GdkEvent*) {
    end(Ending::Quit);
    // True stops GTK from destroying the window itself, so the page is still there to finish its
    // work.
    return true;
  });
  end_on_signals([this] { end(Ending::Quit); });
}

Application::Ending Application::run() {
  // The web process starts while the backend is set up; no call is delivered before the loop runs.
  webkit_web_view_load_uri(view_, START_PAGE);
  lib::setup_app(desktop_);
  gtk_widget_show_all(GTK_WIDGET(window_));
  gtk_main();
  session_.ended();
  return ending_.value_or(Ending::Quit);
}

void Application::route(lib::Invocation call) {
  if (!is_shell_operation(call.command)) {
    if (!lib::invoke_handler(call)) call.answer(fail(lib::command_not_found(call.command)));
    return;
  }

  // The address is read anew for each call, so a view that has moved to another page no longer
  // counts as the own page.
  const Caller caller{.window_label = context_.window.label,
                      .is_own_page = is_start_page(webkit_web_view_get_uri(view_))};
  if (!context_.permissions.allows(caller, call.command))
    return call.answer(fail("Command {} not allowed by ACL", call.command));
  const auto service = std::ranges::find(services_, call.command, &commands::Command::name);
  if (service == services_.end()) return call.answer(fail(lib::command_not_found(call.command)));
  lib::run_command(*service, std::move(call));
}

void Application::end(Ending ending) {
  // The first ending stands: closing the window after a restart was asked for still restarts.
  if (ending_) return;
  ending_ = ending;
  let_page_finish(view_, gtk_main_quit);
}

}  // namespace shell
