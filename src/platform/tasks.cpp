#include "platform/tasks.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <future>
#include <list>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "base/files.h"

namespace tasks {
namespace {

std::mutex mutex;
std::list<std::future<void>> started;

bool has_ended(const std::future<void>& task) {
  return task.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

/// One call of `in_parallel`, whose numbers go to whoever asks next.
struct Call {
  const std::function<void(size_t)>& work;
  const size_t count;
  std::atomic<size_t> next = 1;
  /// Places in the queue that are not yet done.
  std::atomic<size_t> pending = 0;
  /// The first exception of any thread, such as a failed allocation, for the caller's thread to throw once
  /// every place is done: on a helper it would end the program.
  std::mutex failure_mutex;
  std::exception_ptr failure;

  void run() {
    try {
      for (size_t number = next++; number < count; number = next++) work(number);
    } catch (...) {
      const std::lock_guard lock(failure_mutex);
      if (!failure) failure = std::current_exception();
      // The numbers left are given out no more.
      next = count;
    }
  }
};

/// Threads that wait for a place in a call, kept for the life of the program.
class Helpers {
 public:
  void run(size_t count, const std::function<void(size_t)>& work) {
    Call call{.work = work, .count = count};
    {
      const std::lock_guard lock(mutex_);
      call.pending = count - 1;
      queue_.insert(queue_.end(), count - 1, &call);
      start();
    }
    for (size_t place = 1; place < count; ++place) ready_.notify_one();
    try {
      work(0);
    } catch (...) {
      const std::lock_guard lock(call.failure_mutex);
      call.failure = std::current_exception();
      call.next = count;
    }
    call.run();
    {
      const std::lock_guard lock(mutex_);
      // The places that no helper took are done by now.
      call.pending -= std::erase(queue_, &call);
    }
    // A helper that took a place has one number at most to finish, often sooner than this thread would wake.
    const auto awake_until = std::chrono::steady_clock::now() + AWAKE_FOR;
    while (call.pending > 0 && std::chrono::steady_clock::now() < awake_until) std::this_thread::yield();
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return call.pending == 0; });
    if (call.failure) std::rethrow_exception(call.failure);
  }

 private:
  /// A helper for each place in the queue, up to `MOST` in all and as far as the system has threads to
  /// spare: a helper busy with a call that waits for another call's work does not count. Only for the holder
  /// of `mutex_`.
  void start() {
    for (; idle_ < queue_.size() && started_ < MOST; ++started_, ++idle_) {
      try {
        std::thread([this] { serve(); }).detach();
      } catch (const std::system_error&) {
        return;
      }
    }
  }

  void serve() {
    std::unique_lock lock(mutex_);
    while (true) {
      ready_.wait(lock, [&] { return !queue_.empty(); });
      Call* call = queue_.front();
      queue_.pop_front();
      --idle_;
      lock.unlock();
      call->run();
      // The call may be gone as soon as its last place is done.
      const bool last = --call->pending == 0;
      lock.lock();
      ++idle_;
      if (last) done_.notify_all();
    }
  }

  static constexpr size_t MOST = 16;
  static constexpr std::chrono::microseconds AWAKE_FOR{100};

  std::mutex mutex_;
  std::condition_variable ready_;
  std::condition_variable done_;
  std::deque<Call*> queue_;
  size_t started_ = 0;
  /// Helpers that are not running a place.
  size_t idle_ = 0;
};

}  // namespace

void in_parallel(size_t count, const std::function<void(size_t)>& work) {
  if (count <= 1) {
    if (count == 1) work(0);
    return;
  }
  // Never destroyed, since its threads wait to the end.
  static Helpers& helpers = *new Helpers;
  helpers.run(count, work);
}

size_t parts_for(size_t units, size_t per_part) {
  return std::clamp<size_t>(std::min<size_t>(std::thread::hardware_concurrency(), units / per_part), 1,
                            MOST_PARTS);
}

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
