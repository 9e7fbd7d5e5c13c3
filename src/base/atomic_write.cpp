#include "base/atomic_write.h"

#include <algorithm>
#include <climits>
#include <optional>

#include <sys/file.h>
#include <sys/uio.h>

#include "base/crypto.h"
#include "base/file_access.h"
#include "base/folder_texts.h"
#include "base/privacy.h"

namespace files {
namespace {

Result<> write_all(const Descriptor& file, std::span<const std::string_view> pieces) {
  std::vector<iovec> buffers;
  buffers.reserve(pieces.size());
  for (const std::string_view piece : pieces)
    buffers.push_back({const_cast<char*>(piece.data()), piece.size()});

  for (std::span rest(buffers); !rest.empty();) {
    const ssize_t written =
        ::writev(file.get(), rest.data(), static_cast<int>(std::min<size_t>(rest.size(), IOV_MAX)));
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return fail(os_error());
    size_t done = written;
    for (; !rest.empty() && rest.front().iov_len <= done; rest = rest.subspan(1))
      done -= rest.front().iov_len;
    if (done > 0)
      rest.front() = {static_cast<char*>(rest.front().iov_base) + done, rest.front().iov_len - done};
    // The disk can start on this much while the rest is copied, which leaves the flush less to wait for.
    if (!rest.empty()) ::sync_file_range(file.get(), 0, 0, SYNC_FILE_RANGE_WRITE);
  }
  return {};
}

/// Reads the stretches of held files through a window of its own, a megabyte or more at a time, since records
/// follow each other in the file they come from and a read for each would cost more than its copy.
class RangeReader {
 public:
  /// The bytes that the file holds now where the stretch stands, valid until the next call; none when the
  /// file holds less than all of them.
  Result<std::optional<std::string_view>> read(const FileRange& stretch) {
    if (stretch.file != file_ || stretch.offset < start_ || stretch.offset + stretch.size > start_ + size_)
      TRY(fill(stretch));
    if (stretch.offset + stretch.size > start_ + size_) return std::nullopt;
    return std::optional(std::string_view(window_).substr(stretch.offset - start_, stretch.size));
  }

 private:
  Result<> fill(const FileRange& stretch) {
    constexpr size_t WINDOW = size_t{1} << 20;
    window_.resize(std::max(WINDOW, stretch.size));
    file_ = stretch.file;
    start_ = stretch.offset;
    size_ = 0;
    while (size_ < window_.size()) {
      const ssize_t count = ::pread(file_->get(), window_.data() + size_, window_.size() - size_,
                                    static_cast<off_t>(start_ + size_));
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) return fail(os_error());
      if (count == 0) break;
      size_ += count;
    }
    return {};
  }

  std::string window_;
  const Descriptor* file_ = nullptr;
  std::uint64_t start_ = 0;
  size_t size_ = 0;
};

/// Everything is gathered in a buffer and written a buffer at a time; large texts go as they are.
Result<> write_all(const Descriptor& file, std::span<const Piece> pieces, const Rewrite& rewrite) {
  constexpr size_t BUFFER = size_t{1} << 20;
  std::string buffer;
  buffer.reserve(BUFFER);
  const auto flush = [&]() -> Result<> {
    TRY(write_all(file, std::array{std::string_view(buffer)}));
    buffer.clear();
    return {};
  };
  const auto add = [&](std::string_view bytes) -> Result<> {
    if (buffer.size() + bytes.size() > BUFFER) TRY(flush());
    if (bytes.size() >= BUFFER) return write_all(file, std::array{bytes});
    buffer += bytes;
    return {};
  };
  RangeReader reader;
  for (size_t index = 0; index < pieces.size(); ++index) {
    const auto* stretch = std::get_if<FileRange>(&pieces[index]);
    if (!stretch) {
      TRY(add(std::get<std::string_view>(pieces[index])));
      continue;
    }
    const std::optional<std::string_view> bytes = TRY(reader.read(*stretch));
    if (bytes && crypto::fingerprint(*bytes) == stretch->fingerprint) {
      TRY(add(*bytes));
    } else {
      TRY(add(TRY(rewrite(index))));
    }
  }
  return flush();
}

mode_t mode_of(Access access) {
  return static_cast<mode_t>(access);
}

bool is_named(int folder, const char* name, const struct stat& opened) {
  struct stat named{};
  return ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == opened.st_dev &&
         named.st_ino == opened.st_ino;
}

Result<> lock(const Descriptor& file) {
  while (::flock(file.get(), LOCK_EX) != 0) {
    if (errno != EINTR) return fail(os_error());
  }
  return {};
}

/// Removes what stands at the temporary file's name. A file of ours may be another writer's, still being
/// written: that one is waited for, and left alone once it has been renamed into place. Anything else (a
/// file or link that someone planted, or what a crash left) goes at once.
Result<> remove_stale(int folder, const char* name) {
  struct stat named{};
  if (::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? Result<>() : fail(os_error());
  // Held until it is gone, so that its writer cannot take it up again meanwhile.
  Descriptor held;
  if (S_ISREG(named.st_mode) && named.st_uid == ::geteuid()) {
    held = Descriptor(::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!held && (errno == ENOENT || errno == ELOOP)) return {};
    // No writer of ours makes a file that the owner cannot read, so such a one is no other writer's.
    if (!held && errno != EACCES) return fail(os_error());
    if (held) {
      TRY(lock(held));
      // Only the file that is held may go: the name may lead to another one by now.
      struct stat locked{};
      if (::fstat(held.get(), &locked) != 0) return fail(os_error());
      if (!is_named(folder, name, locked)) return {};
    }
  }
  if (::unlinkat(folder, name, 0) != 0 && errno != ENOENT) return fail(os_error());
  return {};
}

/// Creates the temporary file afresh, for one writer at a time, with exactly the mode asked for (the umask's
/// for a document) where the file system keeps modes, and with the mount's where it keeps none. It is never
/// opened where it stands: whoever planted a file there would otherwise own what it becomes, and a link would
/// lead the content anywhere.
Result<Descriptor> claim(int folder, const std::string& name, Access access) {
  // Writers of one file take turns; only a process that keeps planting files outlasts this.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    Descriptor file(
        ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode_of(access)));
    if (!file) {
      if (errno != EEXIST) return fail(os_error());
      TRY(remove_stale(folder, name.c_str()));
      continue;
    }
    TRY(lock(file));
    struct stat opened{};
    if (::fstat(file.get(), &opened) != 0) return fail(os_error());
    // Another writer took it for stale before this one held it.
    if (!is_named(folder, name.c_str(), opened)) continue;
    if (access != Access::Default) {
      if (Result<> set = set_mode(file.get(), mode_of(access)); !set) {
        ::unlinkat(folder, name.c_str(), 0);
        return fail(set.error());
      }
    }
    return file;
  }
  return fail(os_error(EEXIST));
}

/// Moves the temporary file into place. A network share that keeps open files alive under a hidden name
/// first moves the file that stands there aside, which fails when another program has removed it meanwhile
/// (a sync tool's "conflict" copy does so): once nothing here holds it open any more, the move goes through.
bool move_into_place(int folder, const std::string& temporary, const std::string& name,
                     const std::function<void()>& let_go) {
  if (::renameat(folder, temporary.c_str(), folder, name.c_str()) == 0) return true;
  struct stat status{};
  if (errno != ENOENT || !let_go || ::fstatat(folder, temporary.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    errno = errno == 0 ? EIO : errno;
    return false;
  }
  let_go();
  return ::renameat(folder, temporary.c_str(), folder, name.c_str()) == 0;
}

/// Writes through the temporary file, which goes again whenever the write fails. Answers the file, unlocked.
/// A failure names `shown`, the file as the owner knows it, else its name.
template <class Pieces, class... Rewrite>
Result<Descriptor> write_at(const fs::path& shown, int folder, const std::string& name,
                            const std::string& temporary, const Pieces& pieces, Access access,
                            const std::function<void()>& let_go, const Rewrite&... rewrite) {
  TRY(check_path(name));
  const auto failure = [&](std::string text, int code) {
    if (code == 0) return fail(std::move(text));
    return fail(write_failed(shown.empty() ? fs::path(name) : shown, code));
  };
  errno = 0;
  Result<Descriptor> claimed = claim(folder, temporary, access);
  if (!claimed) return failure(std::move(claimed.error()), errno);
  Descriptor file = std::move(*claimed);
  errno = 0;
  Result<> written = write_all(file, pieces, rewrite...);
  if (written && (::fsync(file.get()) != 0 || !move_into_place(folder, temporary, name, let_go)))
    written = fail(os_error());
  if (!written) {
    const int code = errno;
    ::unlinkat(folder, temporary.c_str(), 0);
    return failure(std::move(written.error()), code);
  }
  // Makes the rename itself survive a power cut. The new content is in place whatever this answers.
  ::fsync(folder);
  ::flock(file.get(), LOCK_UN);
  return file;
}

template <class Pieces, class... Rewrite>
Result<Descriptor> write_through(const fs::path& path, const Pieces& pieces, Access access,
                                 const std::function<void()>& let_go, const Rewrite&... rewrite) {
  TRY(check_path(path));
  const fs::path folder = folder_of(path);
  errno = 0;
  Result<> made = access == Access::Default ? create_folders(folder) : create_private_folders(folder);
  Result<Descriptor> opened = made ? open_folder(folder) : fail(std::move(made.error()));
  if (!opened) return fail(errno != 0 ? write_failed(path, errno) : std::move(opened.error()));
  Descriptor file =
      TRY(write_at(path, opened->get(), path.filename(), fit_name(path.filename().native(), ".tmp"), pieces,
                   access, let_go, rewrite...));
  if (access == Access::OwnerOnly) check_private(file.get(), folder);
  return file;
}

/// Where a write of `path` lands: at the end of the owner's own links. Someone else's link is refused, since
/// it would lead the owner's data wherever they chose.
Result<fs::path> own_link_target(fs::path path) {
  constexpr int MOST_LINKS = 40;
  for (int link = 0; link < MOST_LINKS; ++link) {
    struct stat status{};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    if (status.st_uid != ::geteuid())
      return fail("{}: 다른 사용자의 링크를 따라 쓰지 않습니다", display(path));
    std::error_code error;
    const fs::path target = fs::read_symlink(path, error);
    if (error) return fail(os_error(error.value()));
    path = target.is_absolute() ? target : folder_of(path) / target;
  }
  return fail(os_error(ELOOP));
}

}  // namespace

Result<Descriptor> write_in(int folder, const std::string& name, const std::string& temporary,
                            std::span<const std::string_view> pieces, Access access) {
  return write_at({}, folder, name, temporary, pieces, access, {});
}

bool takes_no_more(int code) {
  return code == ENOSPC || code == EDQUOT || code == EROFS;
}

std::string no_room_error(const fs::path& folder, int code) {
  const std::string shown = display(folder.empty() ? fs::path(".") : folder);
  switch (code) {
    case EDQUOT:
      return fmt::format(
          "{} 폴더에 쓸 수 있는 디스크 할당량을 다 써서 저장하지 못했습니다. 필요 없는 파일을 지우거나 "
          "관리자에게 "
          "할당량을 늘려 달라고 한 뒤 다시 시도하세요.",
          shown);
    case EROFS:
      return fmt::format(
          "{} 폴더가 있는 디스크가 읽기 전용이라 저장하지 못했습니다. 쓸 수 있게 다시 연결한 뒤 다시 "
          "시도하세요.",
          shown);
    default:
      return fmt::format(
          "{} 폴더가 있는 디스크에 빈 공간이 없어 저장하지 못했습니다. 필요 없는 파일을 지우거나 옮겨 공간을 "
          "만든 뒤 다시 시도하세요.",
          shown);
  }
}

std::string write_failed(const fs::path& file, int code) {
  if (takes_no_more(code)) return no_room_error(folder_of(file), code);
  const std::string_view advice = [code] {
    switch (code) {
      case EIO:
        return "디스크나 네트워크 연결에 문제가 있습니다. 연결과 디스크를 확인한 뒤 다시 시도하세요.";
      case EACCES:
      case EPERM:
        return "이 폴더에 쓸 권한이 없습니다. 폴더의 소유자와 권한을 확인하세요.";
      case ENOENT:
      case ENOTDIR:
        return "다른 프로그램이 폴더나 파일을 옮기거나 지웠습니다. 폴더가 있는지 확인한 뒤 다시 시도하세요.";
      case EFBIG:
        return "파일이 이 디스크나 허용된 크기보다 큽니다. 필요 없는 자료를 지운 뒤 다시 시도하세요.";
      case EMFILE:
      case ENFILE:
      case ENOMEM:
        return "지금은 열 수 있는 파일이나 메모리가 모자랍니다. 다른 프로그램을 닫은 뒤 다시 시도하세요.";
      default:
        return "잠시 뒤 다시 시도하고, 계속되면 폴더가 있는 디스크를 확인하세요.";
    }
  }();
  return fmt::format("{} 파일을 저장하지 못했습니다: {}. {}", display(file), os_error(code), advice);
}

Result<> write(const fs::path& path, std::string_view content, Access access) {
  return write_pieces(path, {&content, 1}, access);
}

Result<> write_pieces(const fs::path& path, std::span<const std::string_view> pieces, Access access) {
  TRY(write_through(path, pieces, access, {}));
  return {};
}

Result<Descriptor> write_keeping_open(const fs::path& path, std::span<const Piece> pieces,
                                      const Rewrite& rewrite, const std::function<void()>& let_go) {
  const fs::path target = TRY(own_link_target(path));
  Descriptor written = TRY(write_through(target, pieces, Access::OwnerOnly, let_go, rewrite));
  // A file system may lose track of a file that was renamed while it was open: through the temporary file's
  // descriptor, fusefat reads zeros where the content is. Opened by its new name, it reads what it holds.
  Descriptor renamed(::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat held{};
  struct stat named{};
  if (renamed && ::fstat(renamed.get(), &named) == 0 && ::fstat(written.get(), &held) == 0 &&
      named.st_dev == held.st_dev && named.st_ino == held.st_ino)
    return renamed;
  return written;
}

namespace {

std::string document_temporary(const std::string& name) {
  return fit_name("." + name, ".tmp");
}

}  // namespace

Result<Descriptor> open_real_folders(const fs::path& base, const fs::path& below) {
  const std::vector<std::string> steps = TRY(steps_of(below));
  if (Result<> made = create_folders(base); !made) return fail(folder_not_made(base, made.error()));
  const auto not_made = [](const fs::path& folder) {
    const int error = errno;
    if (takes_no_more(error)) return fail(no_room_error(folder.parent_path(), error));
    return fail(folder_not_made(folder, os_error(error), error));
  };
  Descriptor at(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!at) return not_made(base);
  fs::path reached = base;
  for (const std::string& step : steps) {
    reached /= step;
    if (::mkdirat(at.get(), step.c_str(), 0777) != 0 && errno != EEXIST) return not_made(reached);
    at = open_step(at.get(), step.c_str());
    if (!at && errno == ELOOP) return fail(folder_not_made(reached, "링크로 된 폴더에는 쓰지 않습니다"));
    if (!at) return not_made(reached);
  }
  return at;
}

Result<> write_document(const Descriptor& folder, const fs::path& path, std::string_view content) {
  const std::string name = path.filename();
  TRY(write_at(path, folder.get(), name, document_temporary(name), std::span(&content, 1), Access::Default,
               {}));
  return {};
}

Result<> append(const fs::path& path, std::string_view content) {
  TRY(create_private_folders(folder_of(path)));
  errno = 0;
  Result<Descriptor> log = open_file(path, O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW, Access::OwnerOnly);
  Result<> appended = log ? write_all(*log, {&content, 1}) : fail(std::move(log.error()));
  if (!appended && errno != 0) return fail(write_failed(path, errno));
  return appended;
}

}  // namespace files
