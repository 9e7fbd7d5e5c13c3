// Writing files so that a failure or a crash leaves the old content or the new, never a mixture, and
// saying once, in words a user can act on, when the disk takes no more.
#pragma once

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

/// Whether a write failed because the disk takes no more: no space left, the user's quota spent, or a file
/// system that is read-only.
bool takes_no_more(int code);

/// For such a failure, what the user is told, once, in place of the system's text: which folder, what is
/// wrong and what to do. "/home/u/.local/share/tallydesk/data 폴더가 있는 디스크에 빈 공간이 없어 저장하지
/// 못했습니다. …". Every write that the program makes says it so.
std::string no_room_error(const fs::path& folder, int code);

/// What the owner is told of any other failed write of the program's own file `file`: which file, what the
/// system said, and what to do. "/home/u/.local/share/tallydesk/data/customers.json 파일을 저장하지
/// 못했습니다: Input/output error (os error 5). 디스크나 네트워크 연결에 문제가 있습니다. …". Every write
/// below says it so, and a disk that takes no more as `no_room_error`.
std::string write_failed(const fs::path& file, int code);

/// The mode of a file that is written. The program's own files are the owner's alone, exactly, whatever the
/// umask; `Default` leaves it to the umask, as for a document made for sending.
enum class Access { Default = 0666, OwnerOnly = 0600, Executable = 0755 };

/// The one way to write a file: into `path` + ".tmp", flushed to disk, then renamed. After a failure or a
/// crash the file holds its old content or the new, never a mixture. A disk that takes no more fails with
/// `no_room_error`. Missing folders are created, the owner's alone unless the file is a `Default` one.
///
/// The temporary file is made afresh, never opened where it stands: whatever is found at its name (what a
/// crash left, a file or link that someone else planted) is removed first, and a file that another writer
/// is still writing is waited for.
Result<> write(const fs::path& path, std::string_view content, Access access = Access::OwnerOnly);

/// The same for content that lies in pieces.
Result<> write_pieces(const fs::path& path, std::span<const std::string_view> pieces,
                      Access access = Access::OwnerOnly);

/// Bytes of a file that is kept open, from `offset` on, with the fingerprint (`crypto::fingerprint`) that
/// they had when they were read or written.
struct FileRange {
  const Descriptor* file = nullptr;
  std::uint64_t offset = 0;
  size_t size = 0;
  std::uint64_t fingerprint = 0;
};

/// Text, or a range of another file to copy.
using Piece = std::variant<std::string_view, FileRange>;

/// The bytes to write in place of the range that is the piece at `index`, when the file no longer holds the
/// bytes that its fingerprint was taken of.
using Rewrite = std::function<Result<std::string>(size_t index)>;

/// `write_pieces` for pieces that may be ranges of other files, owner's only. A range is copied only once
/// its bytes, read into memory, have shown the fingerprint it was given, so that what another program wrote
/// into that file since, in place and within one tick of the clock, never passes for ours; any other range is
/// written as `rewrite` gives it. No copy is left to the kernel, which would copy whatever the file
/// holds by then.
///
/// A link at `path` that is the owner's own, such as a file kept on another disk, is followed, and the file
/// where it leads is replaced as atomically as any other; a link of anyone else's is refused. Answers the
/// file that was written, open for reading, so that a later write can copy from it.
///
/// A network share (sshfs and other FUSE file systems) keeps a file that is open alive under a hidden name,
/// and so cannot put a new one in its place once another program has removed it: `let_go` then closes
/// whatever the caller holds open of the earlier file, and the new one goes into place.
Result<Descriptor> write_keeping_open(const fs::path& path, std::span<const Piece> pieces,
                                      const Rewrite& rewrite, const std::function<void()>& let_go);

/// `base` followed by the folders of `below`, created where missing (with the umask's mode), none of which
/// may be a link: someone who can write to one could otherwise lead the documents into a folder of theirs.
/// That fails with "폴더 생성 실패: /home/u/Documents/말랑AI/고객: 링크로 된 폴더에는 쓰지 않습니다", and
/// any other failure names its folder in the same way (see `folder_not_made`). `base` is taken as the user
/// has it, links included.
Result<Descriptor> open_real_folders(const fs::path& base, const fs::path& below);

/// `write` for a file in a folder that people look into, such as an exported document: the file at `path`,
/// whose folder is `folder`, from `open_real_folders`. The temporary file is hidden, "." + name + ".tmp", so
/// that one left by a killed write passes for no document of theirs. The mode is the umask's.
Result<> write_document(const Descriptor& folder, const fs::path& path, std::string_view content);

/// Adds to the end of a log file in one call, without waiting for the disk. The log is the owner's alone, as
/// are the folders made for it.
Result<> append(const fs::path& path, std::string_view content);

}  // namespace files
