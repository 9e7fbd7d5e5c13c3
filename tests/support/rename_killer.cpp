/*
 * Kills a running process at a chosen rename by attaching strace to it with a signal injection.
 * The constructor starts strace, attached() waits until the tracing is in force, and only then may
 * the call under test be sent; the destructor collects the strace child.
 */
#include "support/rename_killer.h"

#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

#include "base/files.h"
#include "base/json.h"
#include "support/driver.h"
#include "support/testing.h"

namespace test {

KilledAtRename::KilledAtRename(pid_t process, int nth) : process_(process) {
  const std::string renames = "rename,renameat,renameat2";
  std::vector<std::string> command = {"strace",
                                      "-f",
                                      "-qq",
                                      "-o",
                                      "/dev/null",
                                      "-e",
                                      "trace=" + renames,
                                      "-e",
                                      fmt::format("inject={}:signal=KILL:when={}", renames, nth),
                                      "-p",
                                      std::to_string(process)};
  std::vector<char*> arguments;
  for (std::string& argument : command) arguments.push_back(argument.data());
  arguments.push_back(nullptr);
  // posix_spawnp reports failure by its return value; 0 then marks that there is no child to wait
  // for.
  if (posix_spawnp(&tracer_, "strace", nullptr, nullptr, arguments.data(), environ) != 0) tracer_ = 0;
}

KilledAtRename::~KilledAtRename() {
  if (tracer_ != 0) ::waitpid(tracer_, nullptr, 0);
}

bool KilledAtRename::attached() const {
  while (true) {
    // With WNOHANG, 0 means that strace still runs; another result means that no tracing is to be
    // expected.
    if (tracer_ == 0 || ::waitpid(tracer_, nullptr, WNOHANG) != 0) return false;
    bool all = true;
    for (const auto& task : fs::directory_iterator(fmt::format("/proc/{}/task", process_))) {
      // A thread that ended meanwhile has nothing left to trace.
      const Result<std::string> status = files::read(task.path() / "status");
      all = all && !(status && status->contains("TracerPid:\t0\n"));
    }
    if (all) return true;
    std::this_thread::yield();
  }
}

bool kill_at_rename(Driver& app, int nth, const std::string& command, const Json& args) {
  const KilledAtRename killer(app.pid(), nth);
  if (!killer.attached()) return false;
  const std::int64_t call = app.send(command, args);
  EXPECT_THROW(app.await(call), std::runtime_error);
  // strace ends once the process it traces is gone, so this comes before the destructor of killer,
  // which waits for strace without a limit.
  app.kill();
  return true;
}

}  // namespace test
