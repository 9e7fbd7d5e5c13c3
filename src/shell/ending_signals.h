// The signals by which a desktop, a terminal or a service manager asks a program to end.
#pragma once

#include <chrono>
#include <functional>

namespace shell {

/// How long the program may take to end once a signal has asked it to: the page's own patience, and some room
/// for the event loop to come round to it.
inline constexpr std::chrono::seconds SIGNALLED_END_BOUND{5};

/// From now on the first SIGTERM, SIGINT or SIGHUP has `end` run on the main thread, where it is to close the
/// program as the window's own close does. Further signals while it ends are the same end, except a second
/// SIGINT, which ends the process at once, by that signal. So does the first signal when the process has not
/// ended within `SIGNALLED_END_BOUND`, however busy the main thread is. Call it once, on the main thread.
void end_on_signals(std::function<void()> end);

}  // namespace shell
