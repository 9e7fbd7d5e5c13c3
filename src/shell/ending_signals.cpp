#include "shell/ending_signals.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "base/trace.h"
#include "shell/main_thread.h"

namespace shell {
namespace {

constexpr trace::Target TRACE("tallydesk_lib::shell");
constexpr std::array ENDING_SIGNALS{SIGTERM, SIGINT, SIGHUP};

// What the handler may touch: it can do little more than write to a pipe.
std::atomic<bool> asked{false};
std::atomic<bool> interrupted{false};
int wake_fd = -1;

/// The signal's own end: the parent learns which signal it was, as if none had been caught. Inside the
/// handler the signal is blocked, so it is let through once it is pending again.
[[noreturn]] void end_by(int number) {
  std::signal(number, SIG_DFL);
  std::raise(number);
  sigset_t only{};
  sigemptyset(&only);
  sigaddset(&only, number);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  std::_Exit(128 + number);
}

/// A service manager may send SIGHUP right after SIGTERM, and a desktop may ask twice: all of that is
/// the one end under way. Only someone at a terminal who presses Ctrl+C again means "now".
extern "C" void on_ending_signal(int number) {
  if (number == SIGINT && interrupted.exchange(true)) end_by(number);
  if (asked.exchange(true)) return;
  const int saved = errno;
  const auto byte = static_cast<unsigned char>(number);
  while (::write(wake_fd, &byte, 1) < 0 && errno == EINTR) {
  }
  errno = saved;
}

/// Passes the first signal on to the main thread, and keeps the bound even where that thread does not come
/// round in time.
void watch(int read_fd, const std::function<void()>& end) {
  unsigned char number = 0;
  ssize_t got = 0;
  do got = ::read(read_fd, &number, 1);
  while (got < 0 && errno == EINTR);
  if (got != 1) return;  // Not while the write end is open, which it is for good.
  TRACE.info("ending on SIG{}", ::sigabbrev_np(number));
  main_thread::run(end);
  std::this_thread::sleep_for(SIGNALLED_END_BOUND);
  TRACE.warn("not ended within {} s of SIG{}; ending now", SIGNALLED_END_BOUND.count(),
             ::sigabbrev_np(number));
  end_by(number);
}

}  // namespace

void end_on_signals(std::function<void()> end) {
  std::array<int, 2> pipe{};
  if (::pipe2(pipe.data(), O_CLOEXEC) != 0) {
    TRACE.error("signals keep their default: {}", std::strerror(errno));
    return;
  }
  wake_fd = pipe[1];
  std::thread([read_fd = pipe[0], end = std::move(end)] { watch(read_fd, end); }).detach();

  struct sigaction action{};
  action.sa_handler = on_ending_signal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (const int number : ENDING_SIGNALS) ::sigaction(number, &action, nullptr);
}

}  // namespace shell
