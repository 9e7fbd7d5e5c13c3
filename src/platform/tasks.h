// Work that goes on beside the main thread.
//
// Each task has a thread of its own from its start, which a later task may have once it is done with it.
// Tasks are few and spend their time waiting on the network, so they can be written as plain blocking code,
// and no number of waiting tasks keeps another from starting. Work that a caller waits for, split into
// parts, goes to a few helper threads that are kept for it instead.
#pragma once

#include <cstddef>
#include <functional>

#include "base/result.h"

namespace tasks {

/// Starts the task, which must not throw: on a thread that an ended task has left idle, or else on a new
/// one. Fails when no thread is idle and the system has none left.
Result<> spawn(std::function<void()> task);

/// Returns once no task is running.
void wait_for_all();

/// Runs `work` with each number from 0 to `count` - 1, several at once: 0 on this thread, the others on
/// helper threads that wait between calls, so that work of a millisecond is not eaten up by starting threads.
/// Returns once every number has run. A number that no helper has taken up when this thread is done with its
/// own runs here, so a call goes on, one number after another, when every helper is busy or none could be
/// started. When `work` throws, such as for a failed allocation, no number starts after it, and the first
/// exception is thrown here once the numbers that did start have ended.
void in_parallel(size_t count, const std::function<void(size_t)>& work);

/// Past this many, the parts of work that a caller splits mostly wait on the memory.
inline constexpr size_t MOST_PARTS = 8;

/// How many parts `units` of work are best split into for `in_parallel`: at least `per_part` units each, one
/// for each processor, and MOST_PARTS at most.
size_t parts_for(size_t units, size_t per_part);

}  // namespace tasks
