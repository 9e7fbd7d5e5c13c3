#pragma once

#include <webkit2/webkit2.h>

namespace shell {

/// Answers what the page asks of its browser: `confirm` and `prompt`, the clipboard, and saving a download.
void serve_page_requests(WebKitWebView* view, GtkWindow* window);

}  // namespace shell
