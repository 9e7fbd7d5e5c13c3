#pragma once

struct _WebKitWebView;

namespace lib {

/// Opens the view to WebDriver. Only the test program passes one.
using Automation = void (*)(_WebKitWebView* view);

/// The whole life of the program. The process ends with the window, without waiting for tasks: every change
/// is on disk when it is made, and a file that is being written keeps its old content. SIGTERM, SIGINT,
/// SIGHUP and the end of the desktop's session close the window as the user would, so that the page stores
/// what it has not stored yet. When the shell cannot start, the exit code is 101.
[[noreturn]] void run(Automation automation = nullptr);

}  // namespace lib
