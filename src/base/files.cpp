#include "base/files.h"

#include <algorithm>
#include <climits>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>

#include "base/descriptor.h"
#include "base/json.h"
#include "base/text.h"
#include "base/timestamp.h"

namespace files {
namespace {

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

/// Opens the temporary file, empty, for one writer at a time. Whoever waited for the lock may find that the
/// file it opened has been renamed into place meanwhile, and begins again.
Result<Descriptor> claim(const fs::path& temporary, Access access) {
  while (true) {
    Descriptor file = TRY(open_file(temporary, O_WRONLY | O_CREAT | O_NOFOLLOW, access));
    if (::flock(file.get(), LOCK_EX) != 0 && errno == EINTR) continue;
    struct stat opened{};
    struct stat named{};
    if (::fstat(file.get(), &opened) != 0) return fail(os_error());
    if (::lstat(temporary.c_str(), &named) != 0) {
      if (errno == ENOENT) continue;
      return fail(os_error());
    }
    if (named.st_ino != opened.st_ino) continue;

    // A file left by a crash keeps its content and its mode.
    if ((opened.st_size > 0 && ::ftruncate(file.get(), 0) != 0) ||
        (access != Access::Default && ::fchmod(file.get(), static_cast<mode_t>(access)) != 0)) {
      const int error = errno;
      ::unlink(temporary.c_str());
      return fail(os_error(error));
    }
    return file;
  }
}

Result<> fill_and_rename(const Descriptor& file, std::span<const std::string_view> pieces,
                         const fs::path& from, const fs::path& to) {
  TRY(write_all(file, pieces));
  if (::fsync(file.get()) != 0 || ::rename(from.c_str(), to.c_str()) != 0) return fail(os_error());
  return {};
}

/// Writes through the temporary file, which goes again whenever the write fails.
Result<> write_through(const fs::path& path, const fs::path& temporary,
                       std::span<const std::string_view> pieces, Access access) {
  TRY(create_folders(folder_of(path)));
  const Descriptor file = TRY(claim(temporary, access));
  if (Result<> written = fill_and_rename(file, pieces, temporary, path); !written) {
    ::unlink(temporary.c_str());
    return written;
  }
  // Makes the rename itself survive a power cut. The new content is in place whatever this answers.
  if (const auto folder = open_file(folder_of(path), O_RDONLY | O_DIRECTORY)) ::fsync(folder->get());
  return {};
}

}  // namespace

std::string os_error(int code) {
  return fmt::format("{} (os error {})", std::system_category().message(code), code);
}

Result<std::string> read(const fs::path& path) {
  const Descriptor file = TRY(open_file(path, O_RDONLY));
  struct stat status{};
  if (::fstat(file.get(), &status) != 0) return fail(os_error());
  if (S_ISDIR(status.st_mode)) return fail(os_error(EISDIR));
  if (!S_ISREG(status.st_mode)) return fail("일반 파일이 아닙니다");
  if (static_cast<std::uintmax_t>(status.st_size) > MAX_READ_BYTES) return fail(too_large());

  std::string content(status.st_size + 1, '\0');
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

Result<Json> read_json(const fs::path& path) {
  return json::parse(TRY(read(path)));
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

Json read_json_object(const fs::path& path) {
  Result<Json> value = read_json(path);
  return value && value->is_object() ? std::move(*value) : Json::object();
}

Result<> write(const fs::path& path, std::string_view content, Access access) {
  return write_pieces(path, {&content, 1}, access);
}

Result<> write_pieces(const fs::path& path, std::span<const std::string_view> pieces, Access access) {
  return write_through(path, path.parent_path() / fit_name(path.filename().native(), ".tmp"), pieces, access);
}

Result<> write_document(const fs::path& path, std::string_view content) {
  const fs::path temporary = path.parent_path() / fit_name("." + path.filename().native(), ".tmp");
  return write_through(path, temporary, {&content, 1}, Access::Default);
}

Result<> append(const fs::path& path, std::string_view content) {
  TRY(create_folders(folder_of(path)));
  return write_all(TRY(open_file(path, O_WRONLY | O_CREAT | O_APPEND)), {&content, 1});
}

Result<> create_folders(const fs::path& folder) {
  TRY(check_path(folder));
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return fail(os_error(error.value()));
  return {};
}

Result<> create_named_folders(const fs::path& folder) {
  if (Result<> created = create_folders(folder); !created)
    return fail("{}: {}", display(folder), created.error());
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
