/*
 * Tries file operations with the rights of another user by doing them in a forked child. as_user
 * forks, changes the child's groups and ids, runs the given act and carries its answer back in the
 * exit status; the planting and opening helpers are built on it. The calling process keeps its own
 * identity throughout.
 */
#include "support/other_user.h"

#include <stdexcept>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test {
namespace {

// Must differ from 0 and 1, the exit statuses that carry the answer of `act`.
constexpr int CANNOT_BECOME = 2;

bool can_open(uid_t user, const fs::path& file, int flags, const std::vector<gid_t>& groups) {
  return as_user(user, groups, [&] {
    // O_NOFOLLOW makes a link at the end of the path fail, and O_NONBLOCK keeps a pipe without a
    // partner from blocking the child.
    const int opened = ::open(file.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (opened >= 0) ::close(opened);
    return opened >= 0;
  });
}

}  // namespace

std::optional<std::string> cannot_act_as_others() {
  if (::geteuid() == 0) return std::nullopt;
  return "only root can act as another user, and this test runs as someone else";
}

bool as_user(uid_t user, const std::vector<gid_t>& groups, const std::function<bool()>& act) {
  std::vector<gid_t> all = groups;
  all.push_back(user);
  // The child of a process with threads may only make system calls: another thread may have held the
  // allocator's lock at the fork.
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error(files::os_error());
  if (child == 0) {
    // The groups come first and the user last, because a process that has given up root may no
    // longer change its groups.
    if (::setgroups(all.size(), all.data()) != 0 || ::setresgid(user, user, user) != 0 ||
        ::setresuid(user, user, user) != 0)
      ::_exit(CANNOT_BECOME);
    ::_exit(act() ? 0 : 1);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error(files::os_error());
  }
  // A child ended by a signal has no answer either, so it throws rather than counting as false.
  if (!WIFEXITED(status) || WEXITSTATUS(status) == CANNOT_BECOME)
    throw std::runtime_error(fmt::format("could not act as user {}", user));
  return WEXITSTATUS(status) == 0;
}

void plant_file(uid_t user, const fs::path& file) {
  const char* name = file.c_str();
  const bool planted = as_user(user, {}, [name] {
    // The umask may take bits from the mode given to open, so fchmod sets them again.
    const int made = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    return made >= 0 && ::fchmod(made, 0666) == 0 && ::close(made) == 0;
  });
  if (!planted) throw std::runtime_error("could not plant " + file.native());
}

void plant_link(uid_t user, const fs::path& target, const fs::path& link) {
  const char* to = target.c_str();
  const char* name = link.c_str();
  if (!as_user(user, {}, [to, name] { return ::symlink(to, name) == 0; }))
    throw std::runtime_error("could not plant " + link.native());
}

bool can_read(uid_t user, const fs::path& file, const std::vector<gid_t>& groups) {
  return can_open(user, file, O_RDONLY, groups);
}

bool can_write(uid_t user, const fs::path& file, const std::vector<gid_t>& groups) {
  return can_open(user, file, O_WRONLY, groups);
}

}  // namespace test
