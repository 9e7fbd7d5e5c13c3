#include "base/files.h"

#include <algorithm>
#include <climits>
#include <system_error>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>

#include "base/crypto.h"
#include "base/descriptor.h"
#include "base/json.h"
#include "base/text.h"
#include "base/timestamp.h"

namespace files {
namespace {

std::function<void(const fs::path&, const fs::path&)> read_below_seam;

/// The system would end the path at a NUL and so reach another file than the one named.
Result<> check_path(const fs::path& path) {
  if (path.native().contains('\0')) return fail(os_error(EINVAL));
  return {};
}

Result<Descriptor> open_file(const fs::path& path, int flags, Access access = Access::Default) {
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
class StretchReader {
 public:
  /// The bytes that the file holds now where the stretch stands, valid until the next call; none when the
  /// file holds less than all of them.
  Result<std::optional<std::string_view>> read(const Stretch& stretch) {
    if (stretch.file != file_ || stretch.offset < start_ || stretch.offset + stretch.size > start_ + size_)
      TRY(fill(stretch));
    if (stretch.offset + stretch.size > start_ + size_) return std::nullopt;
    return std::optional(std::string_view(window_).substr(stretch.offset - start_, stretch.size));
  }

 private:
  Result<> fill(const Stretch& stretch) {
    constexpr size_t WINDOW = size_t{1} << 20;
    window_.resize(std::max(WINDOW, stretch.size));
    file_ = stretch.file;
    start_ = stretch.offset;
    size_ = 0;
    while (size_ < window_.size()) {
      const ssize_t count =
          ::pread(file_->get(), window_.data() + size_, window_.size() - size_, static_cast<off_t>(start_ + size_));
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
  StretchReader reader;
  for (size_t index = 0; index < pieces.size(); ++index) {
    const auto* stretch = std::get_if<Stretch>(&pieces[index]);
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

template <class Text = std::string>
Result<Text> read_open(const Descriptor& file) {
  struct stat status{};
  if (::fstat(file.get(), &status) != 0) return fail(os_error());
  if (S_ISDIR(status.st_mode)) return fail(os_error(EISDIR));
  if (!S_ISREG(status.st_mode)) return fail("일반 파일이 아닙니다");
  if (static_cast<std::uintmax_t>(status.st_size) > MAX_READ_BYTES) return fail(too_large());

  Text content;
  content.resize(status.st_size + 1);
  for (size_t length = 0;;) {
    // The file grew after it was measured.
    if (length > MAX_READ_BYTES) return fail(too_large());
    if (length == content.size()) content.resize(std::min(length * 2, MAX_READ_BYTES + 1));
    const ssize_t count = ::read(file.get(), content.data() + length, content.size() - length);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return fail(os_error());
    length += count;
    if (count == 0) {
      content.resize(length);
      return content;
    }
  }
}

mode_t mode_of(Access access) {
  return static_cast<mode_t>(access);
}

Result<Descriptor> open_folder(const fs::path& folder) {
  return open_file(folder, O_RDONLY | O_DIRECTORY);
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
/// for a document). It is never opened where it stands: whoever planted a file there would otherwise own what
/// it becomes, and a link would lead the content anywhere.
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
    if (access != Access::Default && ::fchmod(file.get(), mode_of(access)) != 0) {
      const int error = errno;
      ::unlinkat(folder, name.c_str(), 0);
      return fail(os_error(error));
    }
    return file;
  }
  return fail(os_error(EEXIST));
}

/// Writes through the temporary file, which goes again whenever the write fails. Answers the file, unlocked.
/// A disk that takes no more is named as `shown` when there is one.
template <class Pieces, class... Rewrite>
Result<Descriptor> write_at(const fs::path& shown, int folder, const std::string& name,
                            const std::string& temporary, const Pieces& pieces, Access access,
                            const Rewrite&... rewrite) {
  TRY(check_path(name));
  const auto failure = [&](std::string text, int code) {
    return fail(!shown.empty() && takes_no_more(code) ? no_room_error(shown, code) : std::move(text));
  };
  errno = 0;
  Result<Descriptor> claimed = claim(folder, temporary, access);
  if (!claimed) return failure(std::move(claimed.error()), errno);
  Descriptor file = std::move(*claimed);
  errno = 0;
  Result<> written = write_all(file, pieces, rewrite...);
  if (written &&
      (::fsync(file.get()) != 0 || ::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0))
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

template <class Pieces>
Result<Descriptor> write_in(int folder, const std::string& name, const std::string& temporary,
                            const Pieces& pieces, Access access) {
  return write_at({}, folder, name, temporary, pieces, access);
}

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

template <class Pieces, class... Rewrite>
Result<Descriptor> write_through(const fs::path& path, const Pieces& pieces, Access access,
                                 const Rewrite&... rewrite) {
  TRY(check_path(path));
  const fs::path folder = folder_of(path);
  TRY(access == Access::Default ? create_folders(folder) : create_private_folders(folder));
  return write_at(folder, TRY(open_folder(folder)).get(), path.filename(),
                  fit_name(path.filename().native(), ".tmp"), pieces, access, rewrite...);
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

/// The names that lead from a folder to something below it; none may lead out of it.
Result<std::vector<std::string>> steps_of(const fs::path& below) {
  std::vector<std::string> steps;
  if (below.has_root_path()) return fail(os_error(EINVAL));
  for (const fs::path& step : below) {
    if (step == "..") return fail(os_error(EINVAL));
    if (!step.empty() && step != ".") steps.push_back(step);
  }
  return steps;
}

/// The folder `name` inside `folder`, which must be a real one: a link there fails with ELOOP.
Descriptor open_step(int folder, const char* name) {
  Descriptor step(::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat status{};
  // The system tells a link in a folder's place only as no folder.
  if (!step && errno == ENOTDIR && ::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISLNK(status.st_mode))
    errno = ELOOP;
  return step;
}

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
  if (steps.empty()) return fail(os_error(EINVAL));
  Descriptor at = TRY(open_folder(folder));
  for (size_t step = 0; step + 1 < steps.size(); ++step) {
    at = open_step(at.get(), steps[step].c_str());
    if (!at) return fail(os_error());
  }
  Descriptor file(::openat(at.get(), steps.back().c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file) return fail(os_error());
  return file;
}

}  // namespace

std::string os_error(int code) {
  return fmt::format("{} (os error {})", std::system_category().message(code), code);
}

bool takes_no_more(int code) {
  return code == ENOSPC || code == EDQUOT || code == EROFS;
}

std::string no_room_error(const fs::path& folder, int code) {
  const std::string shown = display(folder.empty() ? fs::path(".") : folder);
  switch (code) {
    case EDQUOT:
      return fmt::format(
          "{} 폴더에 쓸 수 있는 디스크 할당량을 다 써서 저장하지 못했습니다. 필요 없는 파일을 지우거나 관리자에게 "
          "할당량을 늘려 달라고 한 뒤 다시 시도하세요.",
          shown);
    case EROFS:
      return fmt::format(
          "{} 폴더가 있는 디스크가 읽기 전용이라 저장하지 못했습니다. 쓸 수 있게 다시 연결한 뒤 다시 시도하세요.",
          shown);
    default:
      return fmt::format(
          "{} 폴더가 있는 디스크에 빈 공간이 없어 저장하지 못했습니다. 필요 없는 파일을 지우거나 옮겨 공간을 "
          "만든 뒤 다시 시도하세요.",
          shown);
  }
}

Result<std::string> read(const fs::path& path) {
  return read_open(TRY(open_file(path, O_RDONLY)));
}

Result<Json> read_json(const fs::path& path) {
  return json::parse(TRY(read(path)));
}

Result<std::string> read_below(const fs::path& folder, const fs::path& file) {
  if (read_below_seam) read_below_seam(folder, file);
  return read_open(TRY(open_below(folder, file, O_RDONLY)));
}

HeldFolder::HeldFolder(Descriptor descriptor, fs::path root, fs::path below)
    : descriptor_(std::move(descriptor)), root_(std::move(root)), below_(std::move(below)) {}

Result<HeldFolder> HeldFolder::open(const fs::path& root) {
  return HeldFolder(TRY(open_folder(root)), root, {});
}

Result<HeldFolder> HeldFolder::folder(const std::string& name) const {
  Descriptor inside = open_step(descriptor_.get(), name.c_str());
  if (!inside) return fail(os_error());
  return HeldFolder(std::move(inside), root_, below_ / name);
}

std::vector<std::pair<std::string, fs::file_type>> HeldFolder::entries() const {
  std::vector<std::pair<std::string, fs::file_type>> entries;
  // Listed through the held descriptor itself, from its start: a listing of its own would cost a descriptor
  // and several calls more, for each folder of a walk.
  if (::lseek(descriptor_.get(), 0, SEEK_SET) != 0) return entries;
  alignas(dirent64) char listed[1 << 15];
  for (ssize_t size = 0; (size = ::getdents64(descriptor_.get(), listed, sizeof listed)) > 0;) {
    for (ssize_t at = 0; at < size;) {
      const auto* entry = reinterpret_cast<const dirent64*>(listed + at);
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

Result<std::string> HeldFolder::read(const std::string& name) const {
  if (read_below_seam) read_below_seam(root_, below_ / name);
  TRY(check_path(name));
  Descriptor file(::openat(descriptor_.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file) return fail(os_error());
  return read_open(file);
}

std::uintmax_t HeldFolder::size(const std::string& name) const {
  struct stat status{};
  if (::fstatat(descriptor_.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(status.st_mode))
    return 0;
  return static_cast<std::uintmax_t>(status.st_size);
}

void set_read_below_seam(std::function<void(const fs::path& folder, const fs::path& file)> seam) {
  read_below_seam = std::move(seam);
}

bool is_there(const fs::path& path) {
  std::error_code ignored;
  return fs::symlink_status(path, ignored).type() != fs::file_type::not_found;
}

Result<std::optional<std::string>> read_if_there(const fs::path& path) {
  Result<std::string> text = read(path);
  if (text) return std::optional(std::move(*text));
  if (!is_there(path)) return std::nullopt;
  return fail("{} 파일을 읽을 수 없습니다: {}", display(path.filename()), text.error());
}

PagedText::PagedText(PagedText&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

PagedText& PagedText::operator=(PagedText other) noexcept {
  std::swap(data_, other.data_);
  std::swap(size_, other.size_);
  std::swap(capacity_, other.capacity_);
  return *this;
}

PagedText::~PagedText() {
  if (data_) ::munmap(data_, capacity_);
}

void PagedText::resize(size_t size) {
  if (size > capacity_) {
    const size_t page = ::sysconf(_SC_PAGESIZE);
    const size_t capacity = (size + page - 1) / page * page;
    void* grown = data_
                      ? ::mremap(data_, capacity_, capacity, MREMAP_MAYMOVE)
                      : ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (grown == MAP_FAILED) throw std::bad_alloc();
    data_ = static_cast<char*>(grown);
    capacity_ = capacity;
  }
  size_ = size;
}

void PagedText::release(size_t begin, size_t end) {
  const size_t page = ::sysconf(_SC_PAGESIZE);
  begin = (begin + page - 1) / page * page;
  end = std::min(end, size_) / page * page;
  if (begin < end) ::madvise(data_ + begin, end - begin, MADV_DONTNEED);
}

Result<std::optional<Held>> read_held_if_there(const fs::path& path) {
  Result<Descriptor> file = open_file(path, O_RDONLY);
  Result<PagedText> text = file ? read_open<PagedText>(*file) : Result<PagedText>(fail(file.error()));
  if (text) return std::optional(Held{std::move(*text), std::move(*file)});
  if (!is_there(path)) return std::nullopt;
  return fail("{} 파일을 읽을 수 없습니다: {}", display(path.filename()), text.error());
}

Result<std::string> read_again(const Descriptor& file) {
  if (::lseek(file.get(), 0, SEEK_SET) != 0) return fail(os_error());
  return read_open(file);
}

Result<std::optional<std::string>> read_if_there(const fs::path& folder, const fs::path& file) {
  Result<std::string> text = read_below(folder, file);
  if (text) return std::optional(std::move(*text));
  if (!is_there(folder / file)) return std::nullopt;
  return fail("{} 파일을 읽을 수 없습니다: {}", display(file.filename()), text.error());
}

Json read_json_object(const fs::path& path) {
  Result<Json> value = read_json(path);
  return value && value->is_object() ? std::move(*value) : Json::object();
}

Result<> write(const fs::path& path, std::string_view content, Access access) {
  return write_pieces(path, {&content, 1}, access);
}

Result<> write_pieces(const fs::path& path, std::span<const std::string_view> pieces, Access access) {
  TRY(write_through(path, pieces, access));
  return {};
}

Result<Descriptor> write_held(const fs::path& path, std::span<const Piece> pieces, const Rewrite& rewrite) {
  return write_through(TRY(own_link_target(path)), pieces, Access::OwnerOnly, rewrite);
}

namespace {

std::string document_temporary(const std::string& name) {
  return fit_name("." + name, ".tmp");
}

}  // namespace

Result<Descriptor> open_real_folders(const fs::path& base, const fs::path& below) {
  TRY(create_folders(base));
  Descriptor at = TRY(open_folder(base));
  fs::path reached = base;
  for (const std::string& step : TRY(steps_of(below))) {
    reached /= step;
    if (::mkdirat(at.get(), step.c_str(), 0777) != 0 && errno != EEXIST) return fail(os_error());
    at = open_step(at.get(), step.c_str());
    if (!at && errno == ELOOP) return fail("{}: 링크로 된 폴더에는 쓰지 않습니다", display(reached));
    if (!at) return fail(os_error());
  }
  return at;
}

Result<> write_document(const Descriptor& folder, const std::string& name, std::string_view content) {
  TRY(write_in(folder.get(), name, document_temporary(name), std::span(&content, 1), Access::Default));
  return {};
}

Result<> append(const fs::path& path, std::string_view content) {
  TRY(create_private_folders(folder_of(path)));
  return write_all(TRY(open_file(path, O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW, Access::OwnerOnly)),
                   {&content, 1});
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
