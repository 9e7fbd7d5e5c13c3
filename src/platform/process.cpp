#include "platform/process.h"

#include <algorithm>
#include <array>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>

#include "base/descriptor.h"
#include "base/files.h"

namespace process {
namespace {

constexpr size_t MAX_KEPT_BYTES = size_t{1} << 20;

/// How often a silent child is asked whether it has ended. Its pipes cannot tell: it may close them early, or
/// hand them on to a process that outlives it.
constexpr int EXIT_POLL_MS = 5;

/// How long the pipes of a program that was ended at its limit are still read for what it had written.
constexpr std::chrono::milliseconds DRAIN_AFTER_END{200};

/// One of the child's two outputs.
struct Stream {
  Descriptor near_end;
  Descriptor far_end;
  std::string bytes;

  Result<> open() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return fail(files::os_error());
    near_end = Descriptor(ends[0]);
    far_end = Descriptor(ends[1]);
    return {};
  }

  void read_some() {
    std::array<char, 65536> buffer;
    const ssize_t count = ::read(near_end.get(), buffer.data(), buffer.size());
    if (count > 0) {
      bytes.append(buffer.data(), std::min(static_cast<size_t>(count), MAX_KEPT_BYTES - bytes.size()));
    } else if (count == 0 || errno != EINTR) {
      near_end = Descriptor();
    }
  }
};

/// The child leads a process group of its own, and inherits no descriptor and no ignored signal.
Result<pid_t> start(std::vector<std::string> command, Descriptor out, Descriptor err) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out.get(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err.get(), STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);

  sigset_t all_signals;
  sigfillset(&all_signals);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setsigdefault(&attributes, &all_signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> arguments(command.size() + 1);
  std::ranges::transform(command, arguments.begin(), [](std::string& word) { return word.data(); });
  pid_t child = 0;
  const int error = posix_spawnp(&child, arguments.front(), &actions, &attributes, arguments.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return fail(files::os_error(error));
  return child;
}

/// Reads both together, so that the child never blocks on the one while we wait on the other. False when
/// neither had anything.
bool read_ready(Stream& out, Stream& err, int wait_ms) {
  pollfd ends[] = {{out.near_end.get(), POLLIN, 0}, {err.near_end.get(), POLLIN, 0}};
  if (::poll(ends, std::size(ends), wait_ms) <= 0) return false;
  if (ends[0].revents != 0) out.read_some();
  if (ends[1].revents != 0) err.read_some();
  return true;
}

}  // namespace

Result<Output> run_to_limit(const std::vector<std::string>& command, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  const auto in_time = [deadline] { return std::chrono::steady_clock::now() < deadline; };

  Stream out;
  Stream err;
  TRY(out.open());
  TRY(err.open());
  const pid_t child = TRY(start(command, std::move(out.far_end), std::move(err.far_end)));

  int status = -1;
  bool timed_out = false;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (!in_time()) {
      ::kill(-child, SIGKILL);
      TEMP_FAILURE_RETRY(::waitpid(child, nullptr, 0));
      timed_out = true;
      break;
    }
    read_ready(out, err, EXIT_POLL_MS);
  }
  // A process outside the child's group could go on writing, so this ends at the deadline, or a little after.
  const auto drained_by = std::max(deadline, std::chrono::steady_clock::now() + DRAIN_AFTER_END);
  while (read_ready(out, err, 0) && std::chrono::steady_clock::now() < drained_by) {
  }
  return Output{.succeeded = !timed_out && status == 0,
                .timed_out = timed_out,
                .out = std::move(out.bytes),
                .err = std::move(err.bytes)};
}

std::string timed_out_text(std::string_view program) {
  return fmt::format("{} 응답 시간 초과", program);
}

Result<Output> run(const std::vector<std::string>& command, std::chrono::milliseconds limit) {
  Output output = TRY(run_to_limit(command, limit));
  if (output.timed_out) return fail(timed_out_text(command.front()));
  return output;
}

}  // namespace process
