/*
 * Runs work on the main thread, at once or through a one-time idle source.
 */
#include "shell/main_thread.h"

#include <glib.h>
#include <unistd.h>

namespace shell::main_thread {

void run(std::function<void()> work) {
  // On Linux the main thread's id equals the process id.
  if (::gettid() == ::getpid()) return work();

  using Work = decltype(work);
  const auto call = [](gpointer data) -> gboolean {
    (*static_cast<Work*>(data))();
    return G_SOURCE_REMOVE;
  };
  const auto release = [](gpointer data) { delete static_cast<Work*>(data); };
  g_idle_add_full(G_PRIORITY_DEFAULT, call, new Work(std::move(work)), release);
}

}  // namespace shell::main_thread
