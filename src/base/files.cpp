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

#include "base/descriptor.h"
#include "base/folder_texts.h"
#include "base/json.h"
#include "base/privacy.h"
#include "base/text.h"
#include "base/timestamp.h"

namespace files {
namespace {

std::function<void(const fs::path&, const fs::path&)> read_below_seam;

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

/// Copies the stretch to where `file` stands, inside the kernel.
Result<> copy_stretch(const Descriptor& file, const Stretch& stretch) {
  auto offset = static_cast<off_t>(stretch.offset);
  for (size_t left = stretch.size; left > 0;) {
    const ssize_t copied = ::copy_file_range(stretch.file->get(), &offset, file.get(), nullptr, left, 0);
    if (copied < 0 && errno == EINTR) continue;
    if (copied < 0) return fail(os_error());
    if (copied == 0) return fail(os_error(ENODATA));
    left -= copied;
  }
  return {};
}

/// Adds the stretch to the text to write.
Result<> read_stretch(std::string& text, const Stretch& stretch) {
  const size_t start = text.size();
  text.resize(start + stretch.size);
  for (size_t done = 0; done < stretch.size;) {
    const ssize_t count =
        ::pread(stretch.file->get(), text.data() + start + done, stretch.size - done, stretch.offset + done);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return fail(os_error());
    if (count == 0) return fail(os_error(ENODATA));
    done += count;
  }
  return {};
}

/// Large stretches are copied inside the kernel. Everything else is gathered in a buffer and written a
/// buffer at a time: a copy for each of many small stretches would cost more than passing them through here.
Result<> write_all(const Descriptor& file, std::span<const Piece> pieces) {
  constexpr size_t BUFFER = size_t{1} << 20;
  std::string buffer;
  buffer.reserve(BUFFER);
  const auto flush = [&]() -> Result<> {
    TRY(write_all(file, std::array{std::string_view(buffer)}));
    buffer.clear();
    return {};
  };
  for (const Piece& piece : pieces) {
    const auto* stretch = std::get_if<Stretch>(&piece);
    const size_t size = stretch ? stretch->size : std::get<std::string_view>(piece).size();
    if (buffer.size() + size > BUFFER) TRY(flush());
    if (stretch && size >= BUFFER) {
      TRY(copy_stretch(file, *stretch));
    } else if (stretch) {
      TRY(read_stretch(buffer, *stretch));
    } else if (size >= BUFFER) {
      TRY(write_all(file, std::array{std::get<std::string_view>(piece)}));
    } else {
      buffer += std::get<std::string_view>(piece);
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

/// Writes through the temporary file, which goes again whenever the write fails. Answers the file, unlocked.
template <class Pieces>
Result<Descriptor> write_in(int folder, const std::string& name, const std::string& temporary,
                            const Pieces& pieces, Access access) {
  TRY(check_path(name));
  Descriptor file = TRY(claim(folder, temporary, access));
  Result<> written = write_all(file, pieces);
  if (written &&
      (::fsync(file.get()) != 0 || ::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0))
    written = fail(os_error());
  if (!written) {
    ::unlinkat(folder, temporary.c_str(), 0);
    return fail(written.error());
  }
  // Makes the rename itself survive a power cut. The new content is in place whatever this answers.
  ::fsync(folder);
  ::flock(file.get(), LOCK_UN);
  return file;
}

template <class Piece>
Result<Descriptor> write_through(const fs::path& path, const std::string& temporary,
                                 std::span<const Piece> pieces, Access access) {
  TRY(check_path(path));
  const fs::path folder = folder_of(path);
  TRY(access == Access::Default ? create_folders(folder) : create_private_folders(folder));
  Descriptor file = TRY(write_in(TRY(open_folder(folder)).get(), path.filename(), temporary, pieces, access));
  if (access == Access::OwnerOnly) check_private(file.get(), folder);
  return file;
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

Result<> check_path(const fs::path& path) {
  if (path.native().contains('\0')) return fail(os_error(EINVAL));
  return {};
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
  TRY(write_through(path, fit_name(path.filename().native(), ".tmp"), pieces, access));
  return {};
}

Result<Descriptor> write_held(const fs::path& path, std::span<const Piece> pieces) {
  Descriptor written =
      TRY(write_through(path, fit_name(path.filename().native(), ".tmp"), pieces, Access::OwnerOnly));
  // A file system may lose track of a file that was renamed while it was open: through the temporary file's
  // descriptor, fusefat reads zeros where the content is. Opened by its new name, it reads what it holds.
  Descriptor renamed(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat held{};
  struct stat named{};
  if (renamed && ::fstat(renamed.get(), &named) == 0 && ::fstat(written.get(), &held) == 0 &&
      named.st_dev == held.st_dev && named.st_ino == held.st_ino)
    return renamed;
  return written;
}

Result<> write_at(int folder, const std::string& name, std::string_view content, Access access) {
  TRY(write_in(folder, name, fit_name(name, ".tmp"), std::span(&content, 1), access));
  return {};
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
