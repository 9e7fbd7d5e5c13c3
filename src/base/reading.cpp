/*
 * Reads whole files into a string, parsed JSON or a private memory mapping, or runs them through a
 * digest a piece at a time. The readers open a path or rewind a descriptor and leave the reading
 * to `read_open`. Those that tell a missing file from an unreadable one try to read first and ask
 * whether the file is there only after a failure.
 */
#include "base/reading.h"

#include <utility>
#include <vector>

#include <sys/mman.h>

#include "base/file_access.h"
#include "base/json.h"
#include "base/memory_reserve.h"

namespace files {

Result<std::string> read(const fs::path& path) {
  return read_open(TRY(open_file(path, O_RDONLY)));
}

Result<Json> read_json(const fs::path& path) {
  return json::parse(TRY(read(path)));
}

Result<std::optional<std::string>> read_if_there(const fs::path& path) {
  Result<std::string> text = read(path);
  if (text) return std::optional(std::move(*text));
  if (!is_there(path)) return std::nullopt;
  return fail("{} 파일을 읽을 수 없습니다: {}", display(path.filename()), text.error());
}

ReleasableText::ReleasableText(ReleasableText&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

// The parameter already owns the new mapping; after the swaps it holds the old one and unmaps it
// on return.
ReleasableText& ReleasableText::operator=(ReleasableText other) noexcept {
  std::swap(data_, other.data_);
  std::swap(size_, other.size_);
  std::swap(capacity_, other.capacity_);
  return *this;
}

ReleasableText::~ReleasableText() {
  if (data_) ::munmap(data_, capacity_);
}

void ReleasableText::resize(size_t size) {
  if (size > capacity_) {
    const size_t page = ::sysconf(_SC_PAGESIZE);
    // Capacity is a whole number of pages, at least `size`: with 4096-byte pages, 5000 gives 8192.
    // It never shrinks.
    const size_t capacity = (size + page - 1) / page * page;
    void* grown = data_
                      ? ::mremap(data_, capacity_, capacity, MREMAP_MAYMOVE)
                      : ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // Thrown before any member changes, so the old mapping and its size still stand.
    if (grown == MAP_FAILED) memory_reserve::run_short();
    data_ = static_cast<char*>(grown);
    capacity_ = capacity;
  }
  size_ = size;
}

void ReleasableText::free_memory(size_t begin, size_t end) {
  const size_t page = ::sysconf(_SC_PAGESIZE);
  // Rounds inwards, so that bytes outside the range survive: with 4096-byte pages, 100 to 9000
  // frees only 4096 to 8191.
  begin = (begin + page - 1) / page * page;
  end = std::min(end, size_) / page * page;
  if (begin < end) ::madvise(data_ + begin, end - begin, MADV_DONTNEED);
}

Result<std::optional<FileContent>> read_keeping_open_if_there(const fs::path& path) {
  Result<Descriptor> file = open_file(path, O_RDONLY);
  Result<ReleasableText> text =
      file ? read_open<ReleasableText>(*file) : Result<ReleasableText>(fail(file.error()));
  // `text` also carries the error of a failed open, so `file` surely holds a descriptor here.
  if (text) return std::optional(FileContent{std::move(*text), std::move(*file)});
  if (!is_there(path)) return std::nullopt;
  return fail("{} 파일을 읽을 수 없습니다: {}", display(path.filename()), text.error());
}

std::optional<crypto::ContentDigest> digest_if_there(const fs::path& path) {
  const Result<Descriptor> file = open_file(path, O_RDONLY);
  struct stat status{};
  if (!file || ::fstat(file->get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  crypto::ContentDigester digester;
  std::vector<char> piece(size_t{1} << 20);
  for (;;) {
    const ssize_t count = ::read(file->get(), piece.data(), piece.size());
    // A signal interrupted the read before it took any bytes, so it is simply tried again.
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return std::nullopt;
    if (count == 0) return digester.digest();
    digester.add({piece.data(), static_cast<size_t>(count)});
  }
}

Result<std::string> read_again(const Descriptor& file) {
  if (::lseek(file.get(), 0, SEEK_SET) != 0) return fail(os_error());
  return read_open(file);
}

Json read_json_object(const fs::path& path) {
  Result<Json> value = read_json(path);
  return value && value->is_object() ? std::move(*value) : Json::object();
}

}  // namespace files
