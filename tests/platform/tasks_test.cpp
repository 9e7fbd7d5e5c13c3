#include "platform/tasks.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include <unistd.h>

#include "support/testing.h"

namespace test {
namespace {

TEST(Tasks, RunsEveryNumberOnceForEachOfManyCallersAtOnce) {
  // More callers and numbers than there are helpers, so that callers share them and do the rest themselves.
  constexpr size_t CALLERS = 8;
  constexpr size_t COUNT = 40;
  constexpr int ROUNDS = 50;
  std::array<std::array<std::atomic<int>, COUNT>, CALLERS> runs{};
  {
    std::vector<std::jthread> callers;
    for (size_t caller = 0; caller < CALLERS; ++caller) {
      callers.emplace_back([&, caller] {
        for (int round = 1; round <= ROUNDS; ++round) {
          tasks::in_parallel(COUNT, [&](size_t number) { ++runs[caller][number]; });
          // Every number has run by the time the call returns.
          for (size_t number = 0; number < COUNT; ++number) {
            ASSERT_EQ(runs[caller][number], round) << caller << " " << number;
          }
        }
      });
    }
  }
  std::atomic<bool> zero_here = false;
  const std::thread::id caller = std::this_thread::get_id();
  tasks::in_parallel(1,
                     [&](size_t number) { zero_here = number == 0 && std::this_thread::get_id() == caller; });
  EXPECT_TRUE(zero_here);
  tasks::in_parallel(0, [](size_t) { ADD_FAILURE() << "no number to run"; });
}

/// Whether a call's second number starts while its first waits for it, which only a helper can make happen.
bool runs_second_beside_first() {
  std::mutex mutex;
  std::condition_variable changed;
  bool second_started = false;
  bool seen = false;
  tasks::in_parallel(2, [&](size_t number) {
    std::unique_lock lock(mutex);
    if (number == 1) {
      second_started = true;
      changed.notify_all();
      return;
    }
    // A generous bound keeps a fault from hanging the run.
    seen = changed.wait_for(lock, std::chrono::seconds(30), [&] { return second_started; });
  });
  return seen;
}

TEST(Tasks, RunsNumbersOnOtherThreadsWhileTheFirstRuns) {
  EXPECT_TRUE(runs_second_beside_first());

  // Also while the helpers are taken by an outer call's numbers that wait for the inner call.
  std::mutex mutex;
  std::condition_variable changed;
  bool inner_done = false;
  bool inner_beside = false;
  tasks::in_parallel(2, [&](size_t number) {
    std::unique_lock lock(mutex);
    if (number == 0) {
      lock.unlock();
      inner_beside = runs_second_beside_first();
      lock.lock();
      inner_done = true;
      changed.notify_all();
      return;
    }
    changed.wait_for(lock, std::chrono::seconds(30), [&] { return inner_done; });
  });
  EXPECT_TRUE(inner_beside);
}

std::set<pid_t> threads_alive() {
  std::set<pid_t> alive;
  for (const auto& entry : fs::directory_iterator("/proc/self/task"))
    alive.insert(std::stoi(entry.path().filename()));
  return alive;
}

TEST(Tasks, StartsEachTaskAtOnceAndKeepsEndedTasksThreadsForLaterOnes) {
  // Each task waits until all have started, which they can only do when none waits for a thread.
  constexpr int TASKS = 12;
  std::mutex mutex;
  std::condition_variable changed;
  int started = 0;
  std::atomic<int> saw_all = 0;
  for (int task = 0; task < TASKS; ++task) {
    ASSERT_TRUE(tasks::spawn([&] {
      std::unique_lock lock(mutex);
      ++started;
      changed.notify_all();
      if (changed.wait_for(lock, std::chrono::seconds(30), [&] { return started == TASKS; })) ++saw_all;
    }));
  }
  tasks::wait_for_all();
  EXPECT_EQ(saw_all, TASKS);

  // A later task runs on a thread that was there before it, and one that a task spawns is waited for too.
  const std::set<pid_t> before = threads_alive();
  std::atomic<pid_t> first = 0;
  std::atomic<bool> second_ran = false;
  ASSERT_TRUE(tasks::spawn([&] {
    first = ::gettid();
    ASSERT_TRUE(tasks::spawn([&] { second_ran = true; }));
  }));
  tasks::wait_for_all();
  EXPECT_TRUE(before.contains(first));
  EXPECT_TRUE(second_ran);
}

}  // namespace
}  // namespace test
