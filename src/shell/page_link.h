// The line between the page and the backend; texts/host.js is its other end.
#pragma once

#include <functional>

#include <webkit2/webkit2.h>

#include "commands/dispatcher.h"

namespace shell {

/// Gives the page `window.__TALLYDESK__` and hands each call that carries the invocation key to `serve`, on
/// the main thread. Any other call is refused.
void link_page(WebKitWebView* view, platform::Desktop& desktop, std::function<void(lib::Invocation)> serve);

/// Lets the page store what it has not stored yet, then calls `done`, once. A page that does not answer is
/// waited for only briefly.
void let_page_finish(WebKitWebView* view, std::function<void()> done);

}  // namespace shell
