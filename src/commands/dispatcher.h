// From a command's name to its answer.
#pragma once

#include <functional>
#include <string>

#include "base/json.h"
#include "commands/command.h"
#include "platform/desktop.h"

namespace lib {

/// One call from the page.
struct Invocation {
  std::string command;
  Json args;
  /// Outlives every task.
  platform::Desktop& desktop;
  /// Called exactly once, from any thread, with the answer as JSON text or with the error text. When memory
  /// runs short it throws std::bad_alloc before it has answered, and is called again with the shortage.
  std::function<void(Result<std::string>)> answer;
};

/// Runs the application's command of that name, at once or as a task. For any other name it returns false and
/// leaves the invocation as it is, unanswered.
bool invoke_handler(Invocation& invocation);

/// Runs one row for the invocation, turning an exception into its error. The row must outlive the task.
void run_command(const commands::Command& command, Invocation invocation);

/// The shell's answer when nothing serves the name.
std::string command_not_found(std::string_view name);

}  // namespace lib
