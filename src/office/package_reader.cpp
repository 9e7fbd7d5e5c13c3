#include "office/package_reader.h"

#include <zip.h>

#include "base/text.h"
#include "office/limits.h"

namespace office {
namespace {

/// Any number of sheets may name the same large part.
constexpr size_t MAX_PACKAGE_BYTES = 4 * MAX_CONTENT_BYTES;

}  // namespace

Result<PackageReader> PackageReader::open(std::string_view bytes) {
  // The library would take this for a new archive.
  if (bytes.empty()) return fail("빈 파일입니다");

  zip_error_t error;
  zip_error_init(&error);
  const std::unique_ptr<zip_error_t, decltype(&zip_error_fini)> cleanup(&error, zip_error_fini);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
  if (archive) return PackageReader(archive);
  zip_source_free(source);
  return fail(zip_error_strerror(&error));
}

PackageReader::PackageReader(zip* archive) : archive_(archive, zip_discard) {
  for (zip_int64_t position = 0; position < zip_get_num_entries(archive, 0); ++position) {
    if (const char* name = zip_get_name(archive, position, 0)) positions_[text::to_lower(name)] = position;
  }
}

bool PackageReader::holds(std::string_view name) const {
  return positions_.contains(text::to_lower(name));
}

Result<std::string> PackageReader::read(std::string_view name) {
  const auto position = positions_.find(text::to_lower(name));
  if (position == positions_.end()) return fail("{} 없음", text::first_chars(name, 100));
  const std::unique_ptr<zip_file_t, decltype(&zip_fclose)> part(
      zip_fopen_index(archive_.get(), position->second, 0), zip_fclose);
  if (!part) return fail(zip_strerror(archive_.get()));

  // The size that the archive states may be a lie, so the bytes are counted as they come.
  std::string content;
  char piece[64 << 10];
  while (const zip_int64_t count = zip_fread(part.get(), piece, sizeof piece)) {
    if (count < 0) return fail(zip_file_strerror(part.get()));
    inflated_ += count;
    if (content.size() + count > MAX_CONTENT_BYTES || inflated_ > MAX_PACKAGE_BYTES) return fail_too_large();
    content.append(piece, count);
  }
  return content;
}

}  // namespace office
