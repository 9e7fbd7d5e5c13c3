// The store's inside: the records of one collection, and their file form.
#pragma once

#include <optional>
#include <string_view>

#include "store/id_index.h"
#include "store/store.h"

namespace store {

/// Changed by one transaction, then shared and never changed again.
struct Contents {
  Records records;
  IdIndex index;
  /// Why there are no records although the file may hold some: it is there but could not be read, or the
  /// store has no folder. Such contents are never cached and never written.
  std::optional<std::string> unreadable;
  /// As `Snapshot::version` gives it.
  std::uint64_t version = 0;
  /// As `Snapshot::file_digest` gives it.
  std::optional<crypto::ContentDigest> file_digest;

  std::optional<size_t> position_of(std::string_view id) const;
  Record find(std::string_view id) const;
  void append(Record record);
  void assign(Records all);
};

Record make_record(Json value);

/// Serialises at once, which is several times cheaper while a fresh value is still in the processor's cache.
Record make_serialised_record(Json value);

inline const Digest& digest_of(const Record& record) {
  return record.stored().digest;
}

/// Whether the record's text in the file form is at hand, so that a write copies it instead of serialising.
bool has_file_form(const Record& record);

/// Fails when the text is no JSON array; throws std::bad_alloc when memory runs short, whichever thread it
/// ran short on. Where the file holds a record's text as the writer writes it, the
/// record keeps the place of its text in the file, which stays open, and not the text.
Result<Records> parse_records(files::FileContent read);

/// A record is serialised the first time it is written; after that, and after a load that found it in the
/// writer's form, a write copies its text from the file last read or written, so that a write costs little
/// more than the disk does and the text costs no memory. Each copied text is checked against its fingerprint
/// first: one that another program has changed since, however it did and whatever the clock shows, is
/// serialised once more. `earlier` are the records that the file holds now, whose file a network share may
/// need let go. Only the holder of the collection's write lock may call this.
Result<> write_records(const fs::path& path, const Records& records, const Records& earlier);

}  // namespace store
