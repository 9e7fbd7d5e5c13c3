// tallydesk-window: the whole program with its window open to WebKitWebDriver. Never installed.
#include <webkit2/webkit2.h>

#include "shell/run.h"
#include "test_settings.h"

namespace {

// Gives the driver's session a name and the window's own view to work on.
void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, WebKitWebView* view) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "tallydesk");
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);

  // The session asks for a new view, but the tests must drive the one the program already shows.
  // The plus makes the lambda a plain function pointer, which G_CALLBACK can cast.
  const auto the_one_view = +[](WebKitAutomationSession*, WebKitWebView* shown) { return shown; };
  g_signal_connect(session, "create-web-view", G_CALLBACK(the_one_view), view);
}

void allow_automation(WebKitWebView* view) {
  WebKitWebContext* context = webkit_web_view_get_context(view);
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), view);
}

}  // namespace

int main() {
  // Comes first, so that the program starts with the replaced settings.
  apply_test_settings();
  lib::run(allow_automation);
}
