/*
 * Reads files and lists folders through open descriptors, so that a walk stays in the folders it
 * opened even if their paths are renamed or replaced meanwhile. The starting folder is opened by
 * its path, links included; below it a link is refused at each step. `read_below` walks down from
 * that folder anew for each file, while `OpenFolder` holds one folder open and reaches its entries
 * from there. Both read through `read_open`, which accepts regular files only.
 */
#include "base/folder_reading.h"

#include <dirent.h>

#include "base/file_access.h"

namespace files {
namespace {

// When set, it is called ahead of the open in both ways of reading, so whatever it does to the
// files is seen by that read. No lock guards it: set it while nothing is being read.
std::function<void(const fs::path&, const fs::path&)> read_below_seam;

fs::file_type type_of(unsigned char listed) {
  switch (listed) {
    case DT_REG:
      return fs::file_type::regular;
    case DT_DIR:
      return fs::file_type::directory;
    case DT_LNK:
      return fs::file_type::symlink;
    case DT_FIFO:
      return fs::file_type::fifo;
    case DT_SOCK:
      return fs::file_type::socket;
    case DT_CHR:
      return fs::file_type::character;
    case DT_BLK:
      return fs::file_type::block;
    default:
      return fs::file_type::unknown;
  }
}

/// `folder` followed by `below`, no step of which may be a link.
Result<Descriptor> open_below(const fs::path& folder, const fs::path& below, int flags) {
  TRY(check_path(folder));
  TRY(check_path(below));
  const std::vector<std::string> steps = TRY(steps_of(below));
  // "" and "." leave no step that could name a file.
  if (steps.empty()) return fail(os_error(EINVAL));
  Descriptor at = TRY(open_folder(folder));
  // Only the steps before the last are folders: for "a/b/c.txt" this opens "a", then "b" inside
  // it, and the openat below opens "c.txt".
  for (size_t step = 0; step + 1 < steps.size(); ++step) {
    // The parent is closed by the assignment, after the child has been opened through it.
    at = open_step(at.get(), steps[step].c_str());
    if (!at) return fail(os_error());
  }
  // O_NONBLOCK lets the open of a FIFO return at once, so that `read_open` can refuse it.
  Descriptor file(::openat(at.get(), steps.back().c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file) return fail(os_error());
  return file;
}

}  // namespace

Result<std::string> read_below(const fs::path& folder, const fs::path& file) {
  if (read_below_seam) read_below_seam(folder, file);
  return read_open(TRY(open_below(folder, file, O_RDONLY)));
}

OpenFolder::OpenFolder(Descriptor descriptor, fs::path root, fs::path below)
    : descriptor_(std::move(descriptor)), root_(std::move(root)), below_(std::move(below)) {}

Result<OpenFolder> OpenFolder::open(const fs::path& root) {
  return OpenFolder(TRY(open_folder(root)), root, {});
}

// Takes a single name, as `entries` lists it, since the refusal of links covers only the last part
// of a path. The root and the path below it are carried along for the seam; opening goes by the
// descriptor alone.
Result<OpenFolder> OpenFolder::folder(const std::string& name) const {
  Descriptor inside = open_step(descriptor_.get(), name.c_str());
  if (!inside) return fail(os_error());
  return OpenFolder(std::move(inside), root_, below_ / name);
}

std::vector<std::pair<std::string, fs::file_type>> OpenFolder::entries() const {
  std::vector<std::pair<std::string, fs::file_type>> entries;
  // Listed through the held descriptor itself, from its start: a listing of its own would cost a descriptor
  // and several calls more, for each folder of a walk.
  if (::lseek(descriptor_.get(), 0, SEEK_SET) != 0) return entries;
  alignas(dirent64) char listed[1 << 15];
  // 0 marks the end of the folder. An error ends the loop as well, and the caller gets the entries
  // gathered so far.
  for (ssize_t size = 0; (size = ::getdents64(descriptor_.get(), listed, sizeof listed)) > 0;) {
    for (ssize_t at = 0; at < size;) {
      const auto* entry = reinterpret_cast<const dirent64*>(listed + at);
      // Records differ in length. The step comes before the `continue` below, or "." would be met
      // for ever.
      at += entry->d_reclen;
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      unsigned char type = entry->d_type;
      struct stat status{};
      // Some file systems leave the type to be asked for.
      if (type == DT_UNKNOWN &&
          ::fstatat(descriptor_.get(), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0)
        type = IFTODT(status.st_mode);
      entries.emplace_back(name, type_of(type));
    }
  }
  return entries;
}

Result<std::string> OpenFolder::read(const std::string& name) const {
  if (read_below_seam) read_below_seam(root_, below_ / name);
  TRY(check_path(name));
  Descriptor file(::openat(descriptor_.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file) return fail(os_error());
  return read_open(file);
}

// Answers 0 alike for an empty file, a missing one and anything that is not a regular file, links
// among them.
std::uintmax_t OpenFolder::size(const std::string& name) const {
  struct stat status{};
  if (::fstatat(descriptor_.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(status.st_mode))
    return 0;
  return static_cast<std::uintmax_t>(status.st_size);
}

void set_read_below_seam(std::function<void(const fs::path& folder, const fs::path& file)> seam) {
  read_below_seam = std::move(seam);
}

Result<std::optional<std::string>> read_if_there(const fs::path& folder, const fs::path& file) {
  Result<std::string> text = read_below(folder, file);
  if (text) return std::optional(std::move(*text));
  // Asked only after the read has failed, so a file that vanishes in between counts as missing. A
  // link or an unreadable file is still there and becomes an error instead of passing for no file.
  if (!is_there(folder / file)) return std::nullopt;
  return fail("{} 파일을 읽을 수 없습니다: {}", display(file.filename()), text.error());
}

}  // namespace files
