/*
 * Opens, checks, names and moves files, and turns error codes into the text that callers pass on.
 * `steps_of` and `open_step` belong together: the first splits a relative path into plain names,
 * the second opens one such name inside a folder already open. Failures are taken from errno, so
 * nothing may come between a failing call and the reading of it that could change it.
 */
#include "base/files.h"

#include <algorithm>
#include <climits>
#include <system_error>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/descriptor.h"
#include "base/file_access.h"
#include "base/privacy.h"
#include "base/text.h"
#include "base/timestamp.h"

namespace files {

Result<> check_path(const fs::path& path) {
  if (path.native().contains('\0')) return fail(os_error(EINVAL));
  return {};
}

Result<Descriptor> open_file(const fs::path& path, int flags, Access access) {
  TRY(check_path(path));
  // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO. The mode counts
  // only when `flags` create the file.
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
    // A trailing slash gives an empty last step, so "a/./b/" yields "a" and "b".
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
  // The link itself is looked at, so one that leads nowhere is there. A lookup that fails for
  // another reason, such as a folder that may not be searched, also counts as there.
  return fs::symlink_status(path, ignored).type() != fs::file_type::not_found;
}

Result<> create_folders(const fs::path& folder) {
  TRY(check_path(folder));
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return fail(os_error(error.value()));
  return {};
}

Result<> put_mark(const fs::path& path) {
  const fs::path folder = folder_of(path);
  TRY(create_private_folders(folder));
  // Without O_EXCL or O_TRUNC, a mark that already exists is a success and keeps its content. A
  // link at the name fails.
  const Descriptor mark(::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!mark) return fail(write_failed(path, errno));
  // A mark that a power cut takes away leaves nothing worse than a crash before it; whatever fails the flush
  // fails the write that follows too, and says so there.
  if (const Descriptor parent(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); parent)
    ::fsync(parent.get());
  return {};
}

Result<fs::path> set_aside(const fs::path& path) {
  const std::string stem = path.native() + timestamp::format_local(".damaged-%Y%m%d-%H%M%S");
  fs::path target = stem;
  std::error_code ignored;
  // rename replaces whatever file has the target name, so a free one is sought first, and a
  // dangling link counts as taken. A second file set aside within the same second gets "-2".
  for (int copy = 2; fs::exists(fs::symlink_status(target, ignored)); ++copy)
    target = fmt::format("{}-{}", stem, copy);
  if (::rename(path.c_str(), target.c_str()) != 0) return fail(write_failed(path, errno));
  return target;
}

std::string fit_name(std::string_view head, std::string_view tail) {
  size_t kept = 0;
  // `kept` moves on only after a character has passed the check, so it stays at the end of the
  // last one that fits. With the tail ".pdf" and a head of three-byte Hangul, 83 characters make
  // 249 + 4 = 253 bytes; the 84th would make 256 and is left out.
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
