#include "platform/tasks.h"

#include <future>
#include <list>
#include <mutex>
#include <system_error>
#include <utility>

#include "base/files.h"

namespace tasks {
namespace {

std::mutex mutex;
std::list<std::future<void>> started;

bool has_ended(const std::future<void>& task) {
  return task.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace

Result<> spawn(std::function<void()> task) {
  const std::lock_guard lock(mutex);
  started.remove_if(has_ended);
  try {
    // What the task holds is released when it ends, not when its future is swept away.
    started.push_back(std::async(std::launch::async,
                                 [task = std::move(task)]() mutable { std::exchange(task, nullptr)(); }));
    return {};
  } catch (const std::system_error& error) {
    return fail(files::os_error(error.code().value()));
  }
}

void wait_for_all() {
  while (true) {
    std::list<std::future<void>> running;
    {
      const std::lock_guard lock(mutex);
      running.swap(started);
    }
    if (running.empty()) return;
    for (const auto& task : running) task.wait();
  }
}

}  // namespace tasks
