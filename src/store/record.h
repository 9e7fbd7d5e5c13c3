// A record as the store keeps it: its value, what lists ask of it, and where its text in the file form
// stands.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/json.h"
#include "store/time_key.h"

namespace store {

/// What the dashboard asks of every record, noted when the record is made. Looking the members up each time
/// would mean a dozen cache misses for each.
struct Digest {
  bool active;
  bool active_draft;
  /// As `time_key` orders it.
  TimeKey created_at;
};

struct SourceFile;

/// The record's text as an element of the file's array, without the separator before it: a stretch of a file
/// that the store holds open, or else text of its own. The text is made when the record is first written, and
/// dropped once a file holds it, so that the file form costs no memory. The fingerprint is that of the text,
/// and a stretch is copied only while the file still shows it.
struct FileForm {
  std::shared_ptr<const SourceFile> file;
  std::uint64_t offset = 0;
  size_t size = 0;
  std::uint64_t fingerprint = 0;
  std::string text;
};

/// A stored value, with what the store keeps beside it. Only the writer of its collection's file, who holds
/// the collection's write lock, touches its file form.
struct StoredRecord {
  explicit StoredRecord(Json value);

  const Json value;
  const Digest digest;
  mutable FileForm form;
};

/// A stored value, normally an object with `id`, `createdAt` and `updatedAt`, shared and never changed: an
/// update makes a new one. Empty stands for "no such record". Only the store makes records, so every record
/// carries its file form.
class Record {
 public:
  Record() = default;
  Record(std::nullptr_t) {}
  explicit Record(std::shared_ptr<const StoredRecord> stored) : stored_(std::move(stored)) {}

  explicit operator bool() const { return stored_ != nullptr; }
  const Json& operator*() const { return stored_->value; }
  const Json* operator->() const { return &stored_->value; }
  bool operator==(const Record&) const = default;

  const Json* get() const { return stored_ ? &stored_->value : nullptr; }

  /// A hold that keeps the record from nobody: `Record(weak.lock())` is the record again while it lives.
  using Weak = std::weak_ptr<const StoredRecord>;
  Weak weak() const { return stored_; }

  const StoredRecord& stored() const { return *stored_; }

 private:
  std::shared_ptr<const StoredRecord> stored_;
};

}  // namespace store
