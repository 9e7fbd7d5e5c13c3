#include "base/privacy.h"

#include <algorithm>
#include <mutex>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>

#include "base/text.h"

namespace files {
namespace {

/// Far deeper than any folder of ours.
constexpr int MAX_PRIVATE_DEPTH = 32;

void make_private_inside(int inside, int depth);

/// Takes group's and others' access away from the entry `name` of `folder` and, for a folder, from all that
/// it holds. A link is never followed. A file or link that someone else owns, which only an earlier version's
/// open folder let them make, is replaced by a copy of the owner's, or removed.
void make_private_at(int folder, const char* name, int depth) {
  struct stat status{};
  if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0) return;
  if (S_ISLNK(status.st_mode)) {
    // The owner's own links, such as a folder moved to another disk, stay; someone else's would lead the
    // program to their data.
    if (status.st_uid != ::geteuid()) ::unlinkat(folder, name, 0);
    return;
  }
  if (S_ISREG(status.st_mode) && status.st_uid != ::geteuid()) {
    const Descriptor theirs(::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    const Result<std::string> content = theirs ? read_again(theirs) : fail("");
    if (content) std::ignore = write_at(folder, name, *content, Access::OwnerOnly);
    return;
  }
  // Without /proc the system cannot spare a link the change; the entry was none a moment ago, and the change
  // only takes access away.
  if ((status.st_mode & 077) != 0 &&
      ::fchmodat(folder, name, status.st_mode & 0700, AT_SYMLINK_NOFOLLOW) != 0)
    ::fchmodat(folder, name, status.st_mode & 0700, 0);
  if (!S_ISDIR(status.st_mode) || depth >= MAX_PRIVATE_DEPTH) return;
  make_private_inside(::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC), depth);
}

/// The same for all that the open folder holds; takes the descriptor over.
void make_private_inside(int inside, int depth) {
  if (inside < 0) return;
  DIR* const listing = ::fdopendir(inside);
  if (!listing) {
    ::close(inside);
    return;
  }
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view entry_name = entry->d_name;
    if (entry_name != "." && entry_name != "..") make_private_at(inside, entry->d_name, depth + 1);
  }
  ::closedir(listing);
}

/// The magic number of FUSE file systems, fuseblk ones included.
constexpr decltype(statfs::f_type) FUSE_MAGIC = 0x65735546;

/// Who may reach a file of a FUSE file system, as its mount says.
enum class FuseReach { Owner, ByMode, Anyone };

/// Read from the mount of the device in /proc/self/mountinfo, whose lines end with " - ", the type, the
/// source and the file system's own options: "… 0:44 / /media/u/STICK rw - fuse.fusefat fusefat
/// rw,user_id=1000,group_id=1000,allow_other".
FuseReach fuse_reach(dev_t device) {
  const std::string numbers = fmt::format(" {}:{} ", major(device), minor(device));
  const std::string mounts = read("/proc/self/mountinfo").value_or("");
  for (const std::string_view line : text::split(mounts, "\n")) {
    if (!line.contains(numbers)) continue;
    const std::vector<std::string_view> words = text::split(line, " ");
    const auto has = [&](std::string_view option) {
      return std::ranges::any_of(words, [&](std::string_view word) {
        return std::ranges::count(text::split(word, ","), option) > 0;
      });
    };
    // Without allow_other, only the user who mounted it may enter; with it, the kernel checks modes only when
    // asked to, and the program behind it checks what it likes: fusefat, nothing.
    if (!has("allow_other")) return FuseReach::Owner;
    return has("default_permissions") ? FuseReach::ByMode : FuseReach::Anyone;
  }
  // Without /proc nothing tells more than the mode.
  return FuseReach::ByMode;
}

std::mutex not_private_mutex;
std::vector<fs::path> not_private;

}  // namespace

Result<> set_mode(int file, mode_t mode) {
  if (::fchmod(file, mode) == 0 || errno == ENOSYS || errno == EPERM || errno == EOPNOTSUPP) return {};
  return fail(os_error());
}

bool is_private(int descriptor) {
  struct stat status{};
  struct statfs system{};
  if (::fstat(descriptor, &status) != 0 || ::fstatfs(descriptor, &system) != 0) return false;
  const FuseReach reach = system.f_type == FUSE_MAGIC ? fuse_reach(status.st_dev) : FuseReach::ByMode;
  if (reach != FuseReach::ByMode) return reach == FuseReach::Owner;
  return status.st_uid == ::geteuid() && (status.st_mode & 077) == 0;
}

void check_private(int file, const fs::path& folder) {
  if (is_private(file)) return;
  const std::lock_guard lock(not_private_mutex);
  if (std::ranges::count(not_private, folder) == 0) not_private.push_back(folder);
}

std::vector<fs::path> not_private_folders() {
  const std::lock_guard lock(not_private_mutex);
  return not_private;
}

Result<> create_private_folders(const fs::path& folder) {
  TRY(check_path(folder));
  std::error_code ignored;
  if (folder.empty() || fs::is_directory(folder, ignored)) return {};
  TRY(create_private_folders(fs::absolute(folder, ignored).lexically_normal().parent_path()));
  if (::mkdir(folder.c_str(), 0700) == 0) {
    // Exactly this, whatever the umask.
    ::chmod(folder.c_str(), 0700);
    return {};
  }
  if (errno != EEXIST) return fail(os_error());
  if (!fs::is_directory(folder, ignored)) return fail(os_error(EEXIST));
  return {};
}

Result<> create_named_private_folders(const fs::path& folder) {
  if (Result<> created = create_private_folders(folder); !created)
    return fail("{}: {}", display(folder), created.error());
  return {};
}

void make_private(const fs::path& path) {
  if (!check_path(path)) return;
  // The folder itself is taken as the owner has it, moved elsewhere through a link or not.
  const int folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return make_private_at(AT_FDCWD, path.c_str(), 0);
  struct stat status{};
  if (::fstat(folder, &status) == 0 && (status.st_mode & 077) != 0) ::fchmod(folder, status.st_mode & 0700);
  make_private_inside(folder, 0);
}

}  // namespace files
