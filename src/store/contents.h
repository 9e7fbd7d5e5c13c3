// The store's inside: the records of one collection, and their file form.
#pragma once

#include <optional>
#include <string_view>

#include "store/id_index.h"
#include "store/store.h"

namespace store {

/// Changed by one transaction, then shared and never changed again.
struct Contents {
  /// Only records made by `make_record`.
  Records records;
  IdIndex index;
  /// Why there are no records although the file may hold some: it is there but could not be read, or the
  /// store has no folder. Such contents are never cached and never written.
  std::optional<std::string> unreadable;

  std::optional<size_t> position_of(std::string_view id) const;
  Record find(std::string_view id) const;
  void append(Record record);
  void assign(Records all);
};

Record make_record(Json value);

/// Serialises at once, which is several times cheaper while a fresh value is still in the processor's cache.
Record make_serialised_record(Json value);

/// What the dashboard asks of every record, noted when the record is made. Looking the members up each time
/// would mean a dozen cache misses for each.
struct Digest {
  bool active;
  bool active_draft;
  std::string_view created_at;
};

/// Only for records that come from the store.
const Digest& digest_of(const Record& record);

/// Whether the record's text in the file form is at hand, so that a write copies it instead of serialising.
bool has_file_form(const Record& record);

/// Fails when the text is no JSON array. The records keep their text where it stands as the writer writes
/// it, and with it the text itself, which costs no more than the first write would.
Result<Records> parse_records(std::string text);

/// A record is serialised the first time it is written and keeps its text, so that a write costs little more
/// than the disk does. Only the holder of the collection's write lock may call this.
Result<> write_records(const fs::path& path, const Records& records);

}  // namespace store
