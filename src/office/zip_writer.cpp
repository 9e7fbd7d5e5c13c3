/*
 * Packs entries into a ZIP archive that libzip writes to a growable memory buffer, then reads the
 * buffer back as a string. Closing the archive is what compresses and writes, so the entries'
 * contents must stay alive until then, and reading comes after it.
 */
#include "office/zip_writer.h"

#include <memory>

#include <zip.h>

#include "base/files.h"

namespace office {
namespace {

/// The library's default is the slowest level, which saves next to nothing on XML.
constexpr zip_uint32_t COMPRESSION_LEVEL = 6;

using Source = std::unique_ptr<zip_source_t, decltype(&zip_source_free)>;
using Archive = std::unique_ptr<zip_t, decltype(&zip_discard)>;

Result<> add(zip_t* archive, const ZipEntry& entry) {
  // The last argument, 0, leaves the bytes with the caller; libzip neither copies nor frees them.
  zip_source_t* content = zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
  const zip_int64_t index = content ? zip_file_add(archive, entry.name, content, ZIP_FL_ENC_UTF_8) : -1;
  // A successful zip_file_add takes the source over, so it is freed here only after a failure.
  if (index < 0) zip_source_free(content);
  if (index < 0 || zip_set_file_compression(archive, index, ZIP_CM_DEFLATE, COMPRESSION_LEVEL) != 0)
    return fail(zip_strerror(archive));
  return {};
}

Result<std::string> read_all(zip_source_t* source) {
  zip_stat_t status;
  if (zip_source_stat(source, &status) == 0 && zip_source_open(source) == 0) {
    std::string bytes(status.size, '\0');
    const zip_int64_t count = zip_source_read(source, bytes.data(), bytes.size());
    zip_source_close(source);
    // A failed read gives -1 and a short one a smaller count; both end in the error below.
    if (count == std::ssize(bytes)) return bytes;
  }
  return fail(zip_error_strerror(zip_source_error(source)));
}

}  // namespace

Result<std::string> write_zip(const std::vector<ZipEntry>& entries) {
  const Source buffer(zip_source_buffer_create(nullptr, 0, 0, nullptr), zip_source_free);
  Archive archive(buffer ? zip_open_from_source(buffer.get(), ZIP_TRUNCATE, nullptr) : nullptr, zip_discard);
  if (!archive) return fail(files::os_error(ENOMEM));
  // The archive has taken over our reference, and the buffer must outlive it.
  zip_source_keep(buffer.get());

  for (const ZipEntry& entry : entries) TRY(add(archive.get(), entry));
  // A failed close leaves the archive allocated, and its guard then discards it.
  if (zip_close(archive.get()) != 0) return fail(zip_strerror(archive.get()));
  std::ignore = archive.release();  // Closing has freed it.
  return read_all(buffer.get());
}

}  // namespace office
