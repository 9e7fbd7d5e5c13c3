#include "platform/tasks.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "base/files.h"

namespace tasks {
namespace {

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

/// The threads that tasks run on. A thread that has ended its task waits a while for the next one, since
/// starting a thread, and the first touches of its stack and of its share of the heap, cost as much as a
/// short command does. A task never waits for a thread: when none is idle, a new one starts.
class Workers {
 public:
  Result<> spawn(std::function<void()> task) {
    std::unique_lock lock(mutex_);
    waiting_.push_back(std::move(task));
    ++unfinished_;
    // Each of the tasks that were waiting already has an idle thread woken for it.
    if (idle_ >= waiting_.size()) {
      lock.unlock();
      ready_.notify_one();
      return {};
    }
    try {
      std::thread([this] { serve(); }).detach();
      return {};
    } catch (const std::system_error& error) {
      waiting_.pop_back();
      --unfinished_;
      return fail(files::os_error(error.code().value()));
    }
  }

  void wait_for_all() {
    std::unique_lock lock(mutex_);
    ended_.wait(lock, [&] { return unfinished_ == 0; });
  }

 private:
  void serve() {
    std::unique_lock lock(mutex_);
    while (true) {
      ++idle_;
      const bool given = ready_.wait_for(lock, KEPT_FOR, [&] { return !waiting_.empty(); });
      --idle_;
      if (!given) return;
      std::function<void()> task = std::move(waiting_.front());
      waiting_.pop_front();
      lock.unlock();
      run(task);
      lock.lock();
      if (--unfinished_ == 0) ended_.notify_all();
    }
  }

  static void run(std::function<void()>& task) {
    try {
      // What the task holds is released as it ends, not when the thread next takes one.
      std::exchange(task, nullptr)();
    } catch (...) {
      // A task must not throw; one that does has ended all the same, and the thread goes on.
    }
  }

  static constexpr std::chrono::seconds KEPT_FOR{30};

  std::mutex mutex_;
  std::condition_variable ready_;
  std::condition_variable ended_;
  std::deque<std::function<void()>> waiting_;
  /// Threads that wait for a task, or have been woken for one and not yet taken it.
  size_t idle_ = 0;
  /// Tasks that are waiting or running.
  size_t unfinished_ = 0;
};

/// Never destroyed, since its threads may wait to the end.
Workers& workers = *new Workers;

/// The tasks that still run when the program ends are waited for, as its statics go.
struct WaitAtEnd {
  WaitAtEnd() = default;
  WaitAtEnd(const WaitAtEnd&) = delete;
  WaitAtEnd& operator=(const WaitAtEnd&) = delete;
  ~WaitAtEnd() { workers.wait_for_all(); }
} wait_at_end;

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
  return workers.spawn(std::move(task));
}

void wait_for_all() {
  workers.wait_for_all();
}

}  // namespace tasks
