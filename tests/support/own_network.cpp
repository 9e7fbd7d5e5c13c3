/*
 * Moves the process into a fresh network namespace, brings its loopback interface up and gives it
 * a second address. The first failure is kept as text and the remaining interface steps are
 * skipped, so the caller learns the cause and the socket is still closed.
 */
#include "support/own_network.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include <arpa/inet.h>
#include <fmt/core.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace test {
namespace {

std::string os_error(std::string_view step) {
  return fmt::format("{}: {}", step, std::strerror(errno));
}

bool write_text(const char* path, const std::string& text) {
  std::ofstream file(path);
  file << text;
  return static_cast<bool>(file.flush());
}

}  // namespace

std::string enter_own_network() {
  // Both ids are read before unshare, because in a new user namespace they show as unmapped until
  // the maps are written.
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  if (::unshare(uid == 0 ? CLONE_NEWNET : CLONE_NEWUSER | CLONE_NEWNET) != 0) return os_error("unshare");
  // The kernel lets an unprivileged process write gid_map just after setgroups is denied. The maps
  // make user 1000, say, appear as 0 inside.
  if (uid != 0 && !(write_text("/proc/self/setgroups", "deny") &&
                    write_text("/proc/self/uid_map", fmt::format("0 {} 1", uid)) &&
                    write_text("/proc/self/gid_map", fmt::format("0 {} 1", gid))))
    return "cannot map the user into the new namespace";

  const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (socket < 0) return os_error("socket");
  ifreq loopback{};
  std::strcpy(loopback.ifr_name, "lo");
  std::string error;
  // The present flags are read first, so that setting two of them leaves the others as they are.
  if (::ioctl(socket, SIOCGIFFLAGS, &loopback) != 0) error = os_error("SIOCGIFFLAGS");
  loopback.ifr_flags |= IFF_UP | IFF_RUNNING;
  if (error.empty() && ::ioctl(socket, SIOCSIFFLAGS, &loopback) != 0) error = os_error("SIOCSIFFLAGS");

  ifreq site{};
  std::strcpy(site.ifr_name, "lo:site");
  auto* address = reinterpret_cast<sockaddr_in*>(&site.ifr_addr);
  address->sin_family = AF_INET;
  ::inet_pton(AF_INET, PUBLIC_SITE_ADDRESS, &address->sin_addr);
  if (error.empty() && ::ioctl(socket, SIOCSIFADDR, &site) != 0) error = os_error("SIOCSIFADDR");
  ::close(socket);
  return error;
}

}  // namespace test
