#pragma once

#include <cstdio>
#include <string>

#include <webkit2/webkit2.h>

/// Prints a line once the script expression `condition` has held in the view and a frame was drawn after it.
inline void announce_when(WebKitWebView* view, const std::string& condition) {
  const std::string source = "(function watch() { requestAnimationFrame(" + condition +
                             " ? () => webkit.messageHandlers.drawn.postMessage(0) : watch); })()";
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
  webkit_user_content_manager_add_script(
      content, webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, nullptr, nullptr));
  const auto print = +[] {
    std::puts("drawn");
    std::fflush(stdout);
  };
  g_signal_connect(content, "script-message-received::drawn", G_CALLBACK(print), nullptr);
  webkit_user_content_manager_register_script_message_handler(content, "drawn");
}
