/*
 * Mounts a folder of this machine over sshfs in the constructor and takes the mount down in the
 * destructor. The constructor checks for root, /dev/fuse and the programs. Then start_server
 * writes keys, a port and a configuration into the own_ folder and starts sshd, and sshfs connects
 * with that port and user key. A failed check or command leaves its reason in why_not_, and an
 * empty why_not_ is what makes the object true.
 */
#include "support/network_share.h"

#include <chrono>
#include <csignal>

#include <pwd.h>
#include <sys/mount.h>
#include <unistd.h>

#include "base/text.h"
#include "platform/process.h"
#include "support/held_port.h"
#include "support/sandbox.h"

namespace test {
namespace {

constexpr std::chrono::seconds TIME_LIMIT{60};
constexpr std::string_view SSHD = "/usr/sbin/sshd";
constexpr std::string_view SFTP_SERVER = "/usr/lib/openssh/sftp-server";
constexpr std::string_view SSHFS = "/usr/bin/sshfs";

std::string own_user() {
  const passwd* user = ::getpwuid(::geteuid());
  return user ? user->pw_name : "root";
}

}  // namespace

// The server's files go beside the mount point, not in it, where the mount would hide them:
// "/tmp/share" gets "/tmp/share.sshd".
NetworkShare::NetworkShare(const fs::path& served, const fs::path& folder)
    : folder_(folder), own_(folder.native() + ".sshd") {
  if (::geteuid() != 0) {
    why_not_ = "mounting sshfs and running sshd need root";
  } else if (!fs::exists("/dev/fuse")) {
    why_not_ = "the system has no /dev/fuse";
  } else if (!fs::exists(SSHD) || !fs::exists(SFTP_SERVER) || !fs::exists(SSHFS)) {
    why_not_ = "a network share needs Debian's openssh-server, openssh-client and sshfs";
  } else if (start_server(served)) {
    fs::create_directories(folder);
    const std::string options = fmt::format(
        "IdentityFile={}/user_key,StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null,BatchMode=yes",
        own_.native());
    // With "-F /dev/null" no ssh configuration of the account can change the connection, and
    // BatchMode turns a password prompt into a failure, which run then reports.
    mounted_ = run({std::string(SSHFS), "-F", "/dev/null", "-p", read_file(own_ / "port"), "-o", options,
                    fmt::format("{}@127.0.0.1:{}", own_user(), served.native()), folder});
  }
}

bool NetworkShare::start_server(const fs::path& served) {
  fs::create_directories(served);
  fs::create_directories(own_);
  const std::optional<int> port = held_port();
  if (!port) {
    why_not_ = "no port of the loopback address is free";
    return false;
  }
  write_file(own_ / "port", std::to_string(*port));
  for (const char* key : {"host_key", "user_key"}) {
    if (!run({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", own_ / key})) return false;
  }
  // copy_file throws when its target exists, so two shares cannot use the same own_ folder.
  fs::copy_file(own_ / "user_key.pub", own_ / "authorized_keys");
  write_file(own_ / "sshd_config", fmt::format(R"(ListenAddress 127.0.0.1:{0}
HostKey {1}/host_key
AuthorizedKeysFile {1}/authorized_keys
AllowUsers {2}
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
StrictModes no
UsePAM no
PidFile {1}/sshd.pid
Subsystem sftp {3}
)",
                                               *port, own_.native(), own_user(), SFTP_SERVER));
  // Where the package is installed but has never run, its folder for the unprivileged child is missing.
  fs::create_directories("/run/sshd");
  // sshd listens before it goes into the background, so the share can be mounted once this has returned.
  return run({std::string(SSHD), "-f", own_ / "sshd_config", "-E", own_ / "sshd.log"});
}

// A command that ran and failed is reported by its trimmed error output, and one that gave no
// output at all by the error of the Result.
bool NetworkShare::run(const std::vector<std::string>& command) {
  const Result<process::Output> output = process::run(command, TIME_LIMIT);
  if (output && output->succeeded) return true;
  why_not_ = fmt::format("{} failed: {}", command.front(), output ? text::trim(output->err) : output.error());
  return false;
}

NetworkShare::~NetworkShare() {
  // sshfs ends by itself once its file system is gone.
  if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  // sshd puts itself into the background, so its process number is known just from the file it
  // writes.
  const Result<std::string> pid = files::read(own_ / "sshd.pid");
  if (pid) {
    const int server = std::atoi(pid->c_str());
    // atoi gives 0 for text without a number, and kill with 0 would signal the test's own process
    // group.
    if (server > 0) ::kill(server, SIGTERM);
  }
}

}  // namespace test
