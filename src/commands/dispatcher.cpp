/*
 * Finds a command's row by name, runs it and hands over one answer. Sync rows run on the calling
 * thread and Async rows as a task, but both go through run_guarded and give_answer, so exceptions,
 * masking of error texts and memory shortage are treated alike.
 */
#include "commands/dispatcher.h"

#include <memory>
#include <unordered_map>

#include "base/memory_reserve.h"
#include "base/secret_values.h"
#include "base/trace.h"
#include "commands/areas.h"
#include "platform/tasks.h"

namespace lib {
namespace {

using commands::Command;

constexpr trace::Target TRACE("tallydesk_lib::commands");

// With two rows of one name, emplace keeps the first and ignores the second.
std::unordered_map<std::string, Command> commands_by_name() {
  std::unordered_map<std::string, Command> all;
  for (const Command& command : commands::all_commands()) all.emplace(command.name, command);
  return all;
}

Result<std::string> run_body(const Command& command, const Invocation& invocation) {
  memory_reserve::renew();
  try {
    return command.run(invocation.args, invocation.desktop);
  } catch (const std::bad_alloc&) {
    // This handler must stay above the next one, because bad_alloc is itself a std::exception.
    TRACE.error("{}: out of memory", command.name);
    return fail(std::string(OUT_OF_MEMORY));
  } catch (const std::exception& error) {
    TRACE.error("{} threw: {}", command.name, error.what());
    return fail("내부 오류: {}", error.what());
  }
}

/// A service may quote the credential that it refuses, and the page shows every error text.
Result<std::string> run_guarded(const Command& command, const Invocation& invocation) {
  Result<std::string> answer = run_body(command, invocation);
  if (!answer) return fail(secret_values::masked(answer.error()));
  return answer;
}

/// An answer too large to wrap for the page is answered as a shortage; the call is never left unanswered.
void give_answer(const Invocation& invocation, Result<std::string> answer) {
  try {
    invocation.answer(std::move(answer));
  } catch (const std::bad_alloc&) {
    TRACE.error("{}: out of memory for the answer", invocation.command);
    // The first attempt may have moved the answer away, so the second builds a new one.
    invocation.answer(fail(std::string(OUT_OF_MEMORY)));
  }
}

}  // namespace

bool invoke_handler(Invocation& invocation) {
  // Built on the first call and kept until the program ends, which keeps each row alive for the
  // tasks that refer to it.
  static const auto table = commands_by_name();
  const auto found = table.find(invocation.command);
  if (found == table.end()) return false;
  run_command(found->second, std::move(invocation));
  return true;
}

void run_command(const Command& command, Invocation invocation) {
  if (command.mode == commands::Mode::Sync) return give_answer(invocation, run_guarded(command, invocation));

  // Shared with the task, so that the invocation is still here to be answered when the task cannot
  // start.
  const auto call = std::make_shared<Invocation>(std::move(invocation));
  const Result<> started =
      tasks::spawn([&command, call] { give_answer(*call, run_guarded(command, *call)); });
  if (!started) call->answer(fail(started.error()));
}

std::string command_not_found(std::string_view name) {
  return fmt::format("Command {} not found", name);
}

}  // namespace lib
