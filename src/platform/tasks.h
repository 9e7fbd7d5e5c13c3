// Work that goes on beside the main thread.
//
// Each task has a thread of its own. Tasks are few and spend their time waiting on the network, so they can
// be written as plain blocking code, and no number of waiting tasks keeps another from starting.
#pragma once

#include <functional>

#include "base/result.h"

namespace tasks {

/// Starts the task, which must not throw. Fails when the system has no thread left.
Result<> spawn(std::function<void()> task);

/// Returns once no task is running.
void wait_for_all();

}  // namespace tasks
