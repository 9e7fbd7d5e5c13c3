#include "base/privacy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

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

}  // namespace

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
