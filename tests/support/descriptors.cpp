#include "support/descriptors.h"

#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "base/files.h"

namespace test {
namespace {

/// The inodes of the TCP sockets in the process's network namespace.
std::set<std::string> tcp_sockets(pid_t process) {
  std::set<std::string> inodes;
  for (const char* table : {"tcp", "tcp6"}) {
    std::ifstream rows(fmt::format("/proc/{}/net/{}", process, table));
    std::string heading;
    std::getline(rows, heading);
    // sl local remote state tx:rx tr:when retransmits uid timeout inode …
    for (std::string row; std::getline(rows, row);) {
      std::istringstream fields(row);
      std::string field;
      for (int column = 0; column < 10 && fields >> field; ++column) {
      }
      if (fields) inodes.insert(fmt::format("socket:[{}]", field));
    }
  }
  return inodes;
}

/// The process's open descriptors, and whether one of them is a TCP connection.
struct OpenDescriptors {
  std::set<int> numbers;
  bool has_connection = false;
};

OpenDescriptors open_descriptors(pid_t process) {
  OpenDescriptors open;
  const std::set<std::string> connections = tcp_sockets(process);
  for (const auto& entry : fs::directory_iterator(fmt::format("/proc/{}/fd", process))) {
    open.numbers.insert(std::stoi(entry.path().filename()));
    std::error_code gone;
    open.has_connection = open.has_connection || connections.contains(fs::read_symlink(entry.path(), gone));
  }
  return open;
}

/// The process at rest: a connection of its last request that is closed after the answer would leave a
/// descriptor free below the limit.
std::set<int> open_at_rest(pid_t process) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (OpenDescriptors open = open_descriptors(process);; open = open_descriptors(process)) {
    if (!open.has_connection) return open.numbers;
    if (std::chrono::steady_clock::now() > deadline)
      throw std::runtime_error(fmt::format("process {} keeps a connection open", process));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace

DescriptorsUsedUp::DescriptorsUsedUp(pid_t process) : process_(process) {
  const std::set<int> open = open_at_rest(process);
  int lowest_free = 0;
  while (open.contains(lowest_free)) ++lowest_free;
  rlimit before{};
  if (::prlimit(process, RLIMIT_NOFILE, nullptr, &before) != 0) throw std::runtime_error(files::os_error());
  const rlimit none{static_cast<rlim_t>(lowest_free), before.rlim_max};
  if (::prlimit(process, RLIMIT_NOFILE, &none, nullptr) != 0) throw std::runtime_error(files::os_error());
  before_ = before;
}

void DescriptorsUsedUp::give_back() {
  if (before_ && ::prlimit(process_, RLIMIT_NOFILE, &*before_, nullptr) != 0)
    throw std::runtime_error(files::os_error());
  before_.reset();
}

std::optional<std::string> DescriptorsUsedUp::why_not() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // The sanitizers' runtime opens a pipe to check memory, and without descriptors reports valid objects as
  // broken.
  return "a sanitized driver cannot run out of file descriptors: its checks need some";
#else
  return std::nullopt;
#endif
}

}  // namespace test
