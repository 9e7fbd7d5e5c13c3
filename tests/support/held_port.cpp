/*
 * Draws random ports from a fixed range and claims each with a file, named after the port, that
 * holds this process's id. Exclusive creation of that file decides between processes, and a trial
 * bind then rules out ports that other programs use. The files stay until an exit handler removes
 * them; one whose process has ended can be taken over.
 */
#include "support/held_port.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/files.h"
#include "base/reading.h"

namespace test {
namespace {

// The same as the page tests' ports, so that the two never take one port at once.
constexpr int FIRST_PORT = 20'000;
// Ports run from 20,000 to 31,999, below 32,768, where Linux by default starts the ports it hands
// out.
constexpr int PORTS = 12'000;
constexpr int TRIES = 1'000;

const fs::path& port_folder() {
  static const fs::path folder = fs::temp_directory_path() / "tallydesk-test-ports";
  return folder;
}

std::mutex held_mutex;
std::vector<std::string> held;

void let_go_of_ports() {
  const std::lock_guard lock(held_mutex);
  for (const std::string& file : held) ::unlink(file.c_str());
}

/// Whether the process that the file names has ended.
bool is_left(const fs::path& file) {
  const Result<std::string> pid = files::read(file);
  if (!pid) return false;
  const int number = std::atoi(pid->c_str());
  // An empty file gives 0 and counts as held, as its owner may have created it and not yet written
  // its id. Signal 0 only probes; EPERM would mean a living process of another user, so only ESRCH
  // counts as ended.
  return number > 0 && ::kill(number, 0) != 0 && errno == ESRCH;
}

bool claim(const fs::path& file) {
  // The first attempt may find a left file and move it away; the second then creates a new one.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (descriptor >= 0) {
      const std::string pid = std::to_string(::getpid());
      const bool written = ::write(descriptor, pid.data(), pid.size()) == static_cast<ssize_t>(pid.size());
      ::close(descriptor);
      return written;
    }
    if (errno != EEXIST || !is_left(file)) return false;
    // Of the processes that find it left, one takes it over.
    const std::string stale = file.native() + "." + std::to_string(::getpid());
    if (::rename(file.c_str(), stale.c_str()) != 0) return false;
    ::unlink(stale.c_str());
  }
  return false;
}

// True when the port can be bound, so when no other socket has it; closing the probe frees it
// again for the program under test.
bool listens(int port) {
  const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  const bool bound = ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(probe);
  return bound;
}

}  // namespace

std::optional<int> held_port() {
  std::error_code ignored;
  // Shared by every user who runs the tests, as the temporary folder is.
  if (fs::create_directories(port_folder(), ignored)) ::chmod(port_folder().c_str(), 01777);
  static std::once_flag registered;
  // Exit handlers run in reverse order of registration, so this one still finds `held` intact.
  std::call_once(registered, [] { std::atexit(let_go_of_ports); });
  static std::mt19937 random(std::random_device{}());
  for (int attempt = 0; attempt < TRIES; ++attempt) {
    const int port = FIRST_PORT + static_cast<int>(random() % PORTS);
    const fs::path file = port_folder() / std::to_string(port);
    if (!claim(file)) continue;
    {
      const std::lock_guard lock(held_mutex);
      held.push_back(file);
    }
    // A port that is in use stays claimed until exit, so a later draw of it fails in `claim` and
    // another is tried.
    if (listens(port)) return port;
  }
  return std::nullopt;
}

}  // namespace test
