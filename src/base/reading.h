// Reading whole files. Errors are the system's text, such as "Permission denied (os error 13)".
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

#include "base/crypto.h"
#include "base/descriptor.h"
#include "base/json_fwd.h"
#include "base/result.h"

namespace fs = std::filesystem;

namespace files {

/// The most that `read` takes in: far above any file of ours, and far below what would exhaust the memory, so
/// that a huge or sparse file is an error to report and no reason to end the program.
inline constexpr size_t MAX_READ_BYTES = size_t{512} << 20;

/// The whole of a regular file of at most MAX_READ_BYTES. A pipe or a device is an error, not a wait.
Result<std::string> read(const fs::path& path);
Result<Json> read_json(const fs::path& path);

/// The file's text, or none when it is missing. A file of ours that is there but cannot be read (no
/// permission, too many open files, an I/O error, too large) may well be whole, so whoever gets this failure
/// must neither take it for empty nor write over it. The text names the file: "customers.json 파일을 읽을 수
/// 없습니다: Permission denied (os error 13)".
Result<std::optional<std::string>> read_if_there(const fs::path& path);

/// The file's JSON object, or an empty one when the file is missing, damaged or holds something else.
Json read_json_object(const fs::path& path);

/// Text in memory of its own from the system, whose memory can be freed a part at a time: for a large file
/// that is read once and taken apart, so that the parts already taken need not stay in memory.
class ReleasableText {
 public:
  ReleasableText() = default;
  ReleasableText(ReleasableText&& other) noexcept;
  ReleasableText& operator=(ReleasableText other) noexcept;
  ~ReleasableText();

  std::string_view view() const { return {data_, size_}; }
  char* data() { return data_; }
  size_t size() const { return size_; }
  /// Throws std::bad_alloc when the system has no memory to give.
  void resize(size_t size);

  /// Frees the memory of these bytes, as far as it lies in whole pages, which read as zeros afterwards.
  void free_memory(size_t begin, size_t end);

 private:
  char* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

/// A file's content, and the file that it was read from, still open.
struct FileContent {
  ReleasableText text;
  Descriptor file;
};

/// `read_if_there` that keeps the file open.
Result<std::optional<FileContent>> read_keeping_open_if_there(const fs::path& path);

/// The digest of a regular file's bytes, read a piece at a time, or none when it is missing or cannot be
/// read.
std::optional<crypto::ContentDigest> digest_if_there(const fs::path& path);

/// The whole of an open file, from its start, as `read` takes it in.
Result<std::string> read_again(const Descriptor& file);

}  // namespace files
