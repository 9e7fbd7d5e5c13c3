// Files. Errors are the system's text, such as "Permission denied (os error 13)".
#pragma once

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/descriptor.h"
#include "base/json_fwd.h"
#include "base/result.h"

namespace fs = std::filesystem;

namespace files {

std::string os_error(int code = errno);

/// Fails for a path with a NUL inside, which the system would cut short there and so reach another file.
Result<> check_path(const fs::path& path);

/// The most that `read` takes in: far above any file of ours, and far below what would exhaust the memory, so
/// that a huge or sparse file is an error to report and no reason to end the program.
inline constexpr size_t MAX_READ_BYTES = size_t{512} << 20;

/// The whole of a regular file of at most MAX_READ_BYTES. A pipe or a device is an error, not a wait.
Result<std::string> read(const fs::path& path);
Result<Json> read_json(const fs::path& path);

/// The whole of a regular file inside `folder`, reached from it without following a link: a file or folder of
/// a listing that someone swapped for a link since is refused with "Too many levels of symbolic links (os
/// error 40)". For folders that others may write to. `folder` itself is taken as the user named it.
Result<std::string> read_below(const fs::path& folder, const fs::path& file);

/// A folder to read many files of as `read_below` reads them, opened once and held: a folder below the one
/// that the user named is reached without following a link, and a file in it is read from the folder that was
/// opened, so that neither a file nor a folder that someone swapped for a link since is followed.
class HeldFolder {
 public:
  /// The folder that the user named, taken as named.
  static Result<HeldFolder> open(const fs::path& root);

  /// The folder `name` inside this one, when it is a real folder.
  Result<HeldFolder> folder(const std::string& name) const;

  /// Each name inside, in the system's order, with its type as the listing tells it; a link is a `symlink`.
  /// Empty when the folder cannot be read. The listing goes through the held descriptor, so two threads must
  /// not list one folder at once; reading files meanwhile is safe.
  std::vector<std::pair<std::string, fs::file_type>> entries() const;

  /// The whole of the regular file `name` inside, as `read_below(root(), below() / name)` reads it.
  Result<std::string> read(const std::string& name) const;

  /// The size of the regular file `name` inside, and 0 for anything else.
  std::uintmax_t size(const std::string& name) const;

  const fs::path& root() const { return root_; }
  /// Where this folder is below the root; empty for the root itself.
  const fs::path& below() const { return below_; }

 private:
  HeldFolder(Descriptor descriptor, fs::path root, fs::path below);

  Descriptor descriptor_;
  fs::path root_;
  fs::path below_;
};

/// Runs before each `read_below` and `HeldFolder::read`, so that a test can change the folder between its
/// listing and the read. The program sets none.
void set_read_below_seam(std::function<void(const fs::path& folder, const fs::path& file)> seam);

/// Whether `path` names something that is there, readable or not.
bool is_there(const fs::path& path);

/// The file's text, or none when it is missing. A file of ours that is there but cannot be read (no
/// permission, too many open files, an I/O error, too large) may well be whole, so whoever gets this failure
/// must neither take it for empty nor write over it. The text names the file: "customers.json 파일을 읽을 수
/// 없습니다: Permission denied (os error 13)".
Result<std::optional<std::string>> read_if_there(const fs::path& path);

/// `read_if_there` for a file reached as `read_below` does.
Result<std::optional<std::string>> read_if_there(const fs::path& folder, const fs::path& file);

/// The file's JSON object, or an empty one when the file is missing, damaged or holds something else.
Json read_json_object(const fs::path& path);

/// The mode of a file that is written. The program's own files are the owner's alone, exactly, whatever the
/// umask; `Default` leaves it to the umask, as for a document made for sending.
enum class Access { Default = 0666, OwnerOnly = 0600, Executable = 0755 };

/// The one way to write a file: into `path` + ".tmp", flushed to disk, then renamed. After a failure or a
/// crash the file holds its old content or the new, never a mixture. Missing folders are created, the
/// owner's alone unless the file is a `Default` one.
///
/// The temporary file is made afresh, never opened where it stands: whatever is found at its name (what a
/// crash left, a file or link that someone else planted) is removed first, and a file that another writer
/// is still writing is waited for.
Result<> write(const fs::path& path, std::string_view content, Access access = Access::OwnerOnly);

/// The same for content that lies in pieces.
Result<> write_pieces(const fs::path& path, std::span<const std::string_view> pieces,
                      Access access = Access::OwnerOnly);

/// `write` for the entry `name` of the open folder `folder` (or AT_FDCWD), which is never followed if it is a
/// link, through `name` + ".tmp" beside it. Creates no folder.
Result<> write_at(int folder, const std::string& name, std::string_view content, Access access);

/// Bytes of a file that is held open, from `offset` on.
struct Stretch {
  const Descriptor* file = nullptr;
  std::uint64_t offset = 0;
  size_t size = 0;
};

/// Text, or a stretch of another file to copy.
using Piece = std::variant<std::string_view, Stretch>;

/// `write_pieces` for pieces that may be stretches of other files, owner's only. Answers the file that was
/// written, open for reading, so that a later write can copy from it. A stretch that the file no longer holds
/// in full fails the write.
Result<Descriptor> write_held(const fs::path& path, std::span<const Piece> pieces);

/// Text in memory of its own from the system, whose pages can be given back a stretch at a time: for a large
/// file that is read once and taken apart, so that the parts already taken need not stay.
class PagedText {
 public:
  PagedText() = default;
  PagedText(PagedText&& other) noexcept;
  PagedText& operator=(PagedText other) noexcept;
  ~PagedText();

  std::string_view view() const { return {data_, size_}; }
  char* data() { return data_; }
  size_t size() const { return size_; }
  /// Throws std::bad_alloc when the system has no memory to give.
  void resize(size_t size);

  /// Gives back the whole pages among these bytes, which read as zeros afterwards.
  void release(size_t begin, size_t end);

 private:
  char* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

/// A file's content, and the file that it was read from, still open.
struct Held {
  PagedText text;
  Descriptor file;
};

/// `read_if_there` that keeps the file open.
Result<std::optional<Held>> read_held_if_there(const fs::path& path);

/// The whole of an open file, from its start, as `read` takes it in.
Result<std::string> read_again(const Descriptor& file);

/// `base` followed by the folders of `below`, created where missing (with the umask's mode), none of which
/// may be a link: someone who can write to one could otherwise lead the documents into a folder of theirs.
/// That fails with "폴더 생성 실패: /home/u/Documents/말랑AI/고객: 링크로 된 폴더에는 쓰지 않습니다", and
/// any other failure names its folder in the same way (see `folder_not_made`). `base` is taken as the user
/// has it, links included.
Result<Descriptor> open_real_folders(const fs::path& base, const fs::path& below);

/// `write` for a file in a folder that people look into, such as an exported document: the file `name` in a
/// folder from `open_real_folders`. The temporary file is hidden, "." + name + ".tmp", so that one left by a
/// killed write passes for no document of theirs. The mode is the umask's.
Result<> write_document(const Descriptor& folder, const std::string& name, std::string_view content);

/// Adds to the end of a log file in one call, without waiting for the disk. The log is the owner's alone, as
/// are the folders made for it.
Result<> append(const fs::path& path, std::string_view content);

/// Creates the folder and its missing ancestors.
Result<> create_folders(const fs::path& folder);

/// Moves a file that could not be read to an unused name beside it, so that writing it anew destroys nothing.
/// Returns that name.
Result<fs::path> set_aside(const fs::path& path);

/// `head` followed by `tail`, with as many characters taken off the end of `head` as it takes for the name to
/// fit into the file system's 255 bytes.
std::string fit_name(std::string_view head, std::string_view tail = "");

/// The path for the page or a log, with U+FFFD for bytes that are not UTF-8.
std::string display(const fs::path& path);

}  // namespace files
