#include "base/files.h"

#include <algorithm>
#include <climits>
#include <system_error>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "base/descriptor.h"
#include "base/file_access.h"
#include "base/text.h"
#include "base/timestamp.h"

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
    const Result<std::string> content = theirs ? read_open(theirs) : fail("");
    if (content) {
      const std::string_view whole = *content;
      std::ignore = write_in(folder, name, fit_name(name, ".tmp"), std::span(&whole, 1), Access::OwnerOnly);
    }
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

Result<> check_path(const fs::path& path) {
  if (path.native().contains('\0')) return fail(os_error(EINVAL));
  return {};
}

Result<Descriptor> open_file(const fs::path& path, int flags, Access access) {
  TRY(check_path(path));
  Descriptor file(::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, static_cast<mode_t>(access)));
  if (!file) return fail(os_error());
  return file;
}

std::string too_large() {
  return fmt::format("파일이 너무 큽니다 (최대 {}MiB)", MAX_READ_BYTES >> 20);
}

fs::path folder_of(const fs::path& path) {
  return path.has_parent_path() ? path.parent_path() : ".";
}

Result<Descriptor> open_folder(const fs::path& folder) {
  return open_file(folder, O_RDONLY | O_DIRECTORY);
}

Result<std::vector<std::string>> steps_of(const fs::path& below) {
  std::vector<std::string> steps;
  if (below.has_root_path()) return fail(os_error(EINVAL));
  for (const fs::path& step : below) {
    if (step == "..") return fail(os_error(EINVAL));
    if (!step.empty() && step != ".") steps.push_back(step);
  }
  return steps;
}

Descriptor open_step(int folder, const char* name) {
  Descriptor step(::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat status{};
  // The system tells a link in a folder's place only as no folder.
  if (!step && errno == ENOTDIR && ::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISLNK(status.st_mode))
    errno = ELOOP;
  return step;
}

std::string os_error(int code) {
  return fmt::format("{} (os error {})", std::system_category().message(code), code);
}

bool is_there(const fs::path& path) {
  std::error_code ignored;
  return fs::symlink_status(path, ignored).type() != fs::file_type::not_found;
}

Result<> create_folders(const fs::path& folder) {
  TRY(check_path(folder));
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return fail(os_error(error.value()));
  return {};
}

Result<> create_private_folders(const fs::path& folder) {
  TRY(check_path(folder));
  std::error_code ignored;
  if (folder.empty() || fs::is_directory(folder, ignored)) return {};
  TRY(create_private_folders(folder_of(fs::absolute(folder, ignored).lexically_normal())));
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

Result<fs::path> set_aside(const fs::path& path) {
  const std::string stem = path.native() + timestamp::format_local(".damaged-%Y%m%d-%H%M%S");
  fs::path target = stem;
  std::error_code ignored;
  for (int copy = 2; fs::exists(fs::symlink_status(target, ignored)); ++copy)
    target = fmt::format("{}-{}", stem, copy);
  if (::rename(path.c_str(), target.c_str()) != 0) return fail(os_error());
  return target;
}

std::string fit_name(std::string_view head, std::string_view tail) {
  size_t kept = 0;
  for (size_t at = 0; at < head.size(); kept = at) {
    text::next_char(head, at);
    if (at + tail.size() > NAME_MAX) break;
  }
  return std::string(head.substr(0, kept)).append(tail);
}

std::string display(const fs::path& path) {
  return text::lossy(path.native());
}

}  // namespace files
