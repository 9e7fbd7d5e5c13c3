// The record store: named collections of JSON records, one file each, served from memory.
//
// Readers take immutable snapshots and never wait for the disk. Writers change a collection in a Transaction,
// which writes the file once however many records it touches. What a commit acknowledges is on disk.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/crypto.h"
#include "base/files.h"
#include "base/result.h"
#include "store/record.h"

namespace store {

// Whoever holds several transactions at once begins them in this order.
inline constexpr std::string_view CUSTOMERS = "customers";
inline constexpr std::string_view ITEMS = "items";
inline constexpr std::string_view TERMS = "terms";
inline constexpr std::string_view QUOTATIONS = "quotations";
inline constexpr std::string_view CONVERSATIONS = "conversations";
inline constexpr std::string_view DRAFT_TABS = "draftTabs";
inline constexpr std::string_view CORPUS_FOLDERS = "corpusFolders";
inline constexpr std::string_view CORPUS_CHUNKS = "corpusChunks";
inline constexpr std::string_view GRAPH_NODES = "corpusGraphNodes";
inline constexpr std::string_view GRAPH_EDGES = "corpusGraphEdges";
inline constexpr std::string_view GRAPH_PROCESSED = "graphProcessed";
inline constexpr std::string_view PACK_INSTALLS = "sharedPackInstalls";

using Records = std::vector<Record>;

/// Whether the collection is one that is read whole only now and then, by a reader that keeps a lean form of
/// its own: the knowledge graph's nodes and edges, which decoded would take several times their size on disk
/// for as long as the program runs. Its records stay in memory only while a snapshot, a transaction or a
/// `Keeping` holds them, and are read from the file again after.
bool is_held_only_in_use(std::string_view collection);

struct Contents;
struct Collection;

/// A collection as it stood at one moment, in the order of insertion. Cheap to take and to copy.
class Snapshot {
 public:
  explicit Snapshot(std::shared_ptr<const Contents> contents);

  const Records& records() const;
  Records::const_iterator begin() const { return records().begin(); }
  Records::const_iterator end() const { return records().end(); }
  size_t size() const { return records().size(); }

  /// The first record whose `id` is this text, or null. Fails with `unreadable`: a record that could not be
  /// read is not a record that is not there.
  Result<Record> find(std::string_view id) const;
  /// Its place among the records.
  std::optional<size_t> position_of(std::string_view id) const;

  /// Why there are no records, when the file is there but could not be read, or the store has no folder.
  const std::optional<std::string>& unreadable() const;

  /// Equal when nothing was committed between the two, so whatever was derived from one holds for the other.
  bool operator==(const Snapshot&) const = default;

  /// The same for two snapshots between which nothing was committed, even where the file was read again in
  /// between, and never the same for two states of a collection, nor for collections of two stores.
  std::uint64_t version() const;

  /// The digest of the file's bytes that the records were read from; none for records that were written, or
  /// not read from a file.
  const std::optional<crypto::ContentDigest>& file_digest() const;

 private:
  std::shared_ptr<const Contents> contents_;
};

/// Changes to one collection, kept from other writers until the transaction is destroyed. Nothing is stored,
/// or seen by anyone else, before `commit`. Hold it briefly, never across a network call, and do not call the
/// single-step writers below on the same collection meanwhile.
class Transaction {
 public:
  explicit Transaction(std::string_view collection);
  ~Transaction();

  /// The records with the changes made so far.
  const Records& records() const;
  /// As `Snapshot::find`.
  Result<Record> find(std::string_view id) const;

  /// Why the records are none although the file may hold some: it could not be read, or its content is
  /// damaged and not yet set aside.
  std::optional<std::string> fault() const;

  /// Appends the record (an empty one for a value that is no object) with the time stamps and, unless it has
  /// one, a new `id`. Ids are not checked for duplicates.
  Record insert(Json record);

  /// Lays the patch's members, except `id`, over the first record with that id and renews `updatedAt`.
  Record update(std::string_view id, const Json& patch);

  /// The same with a free hand, for changes that a patch cannot express, such as removing a member.
  Record edit(std::string_view id, const std::function<void(Json& record)>& change);

  /// Removes every record with that id; false when there was none.
  bool remove(std::string_view id);

  /// Returns how many were removed.
  size_t remove_if(const std::function<bool(const Json& record)>& matches);

  /// Puts the values, exactly as given, in place of all records.
  void replace_all(std::vector<Json> values);

  /// Whether there is anything to write.
  bool changed() const { return changed_ != nullptr; }

  /// Writes the file if anything changed. After a failure the collection is as it was. Fails whenever the
  /// file could not be read, changed or not, so that nothing seems done to records that could not be seen.
  Result<> commit();

 private:
  Contents& writable();

  std::shared_ptr<Collection> collection_;
  std::unique_lock<std::mutex> lock_;
  std::shared_ptr<const Contents> current_;
  /// The same object as `current_` while there are changes to commit.
  std::shared_ptr<Contents> changed_;
};

/// Creates the data folder and starts with nothing cached. Until it has succeeded every collection reads as
/// empty and every write fails with "저장소가 초기화되지 않았습니다", followed by why the folder could not be
/// made.
Result<> init();

fs::path collection_path(std::string_view collection);

/// The folder of the collections' files, once `init` has made it.
std::optional<fs::path> folder();

/// Runs work that must come before anyone else sees these collections, such as setting up the sample data
/// at a start, on a thread of its own. Until it has ended, every other thread that loads one of them or
/// begins a transaction on it waits; the rest of the store, and every other command, goes on. Without a
/// thread to spare the work runs here.
void prepare(std::vector<std::string_view> collections, std::function<void()> work);

/// A missing or damaged file reads as empty; a damaged one is set aside before the first write. A file that
/// is there but cannot be read (no permission, too many open files, too large) reads as empty too, but is
/// tried again at the next load, and is never set aside or written over: every write fails, naming the file
/// and why.
Snapshot load(std::string_view collection);

/// The version that a load would show now, known without reading the file.
std::uint64_t version(std::string_view collection);

/// The digest of the collection's file as it stands, as `Snapshot::file_digest` would give it if the records
/// were read now: none when it is missing or cannot be read, or the store has no folder. Reads the file.
std::optional<crypto::ContentDigest> file_digest(std::string_view collection);

/// A collection's file as it stands, taken apart into the texts of its records without parsing them: for a
/// reader that makes its own form of every record and needs none of the store's.
struct RecordTexts {
  /// As `Snapshot::version` and `Snapshot::file_digest` would give them.
  std::uint64_t version = 0;
  crypto::ContentDigest file_digest;
  /// Memory of its own, which the reader may give back a part at a time as it goes.
  files::ReleasableText text;
  std::vector<std::string_view> records;
};

/// None where the store holds the records, or the file is missing, cannot be read or is no array: `load` then
/// gives them, or the rules of an empty, unreadable or damaged file. A reader that finds a record it cannot
/// parse must `load` too, so that those rules hold.
std::optional<RecordTexts> read_record_texts(std::string_view collection);

/// Lets go of the snapshot on a thread of its own where it holds many records, and then gives the memory that
/// freed back to the system: for a reader that has made its own form of a large collection.
void let_go(Snapshot snapshot);

/// While it lives, the records of a collection that is held only in use stay in memory between uses, as every
/// other collection's do: for a run of transactions, such as a build's, that would read the file again for
/// each.
class Keeping {
 public:
  explicit Keeping(std::string_view collection);
  ~Keeping();
  Keeping(const Keeping&) = delete;
  Keeping& operator=(const Keeping&) = delete;

 private:
  std::shared_ptr<Collection> collection_;
};

/// For a list that the user looks at, where an empty one would say that there is nothing: fails with the text
/// of an unreadable file, or of a store without its folder.
Result<Snapshot> load_listed(std::string_view collection);

/// As `Snapshot::find`: every lookup passes on why the collection could not be read.
Result<Record> find_by_id(std::string_view collection, std::string_view id);
Records find_by_name(std::string_view collection, std::string_view name);
size_t count(std::string_view collection);
bool id_equals(const Json& record, std::string_view id);

// Transactions of a single step.
Result<> save(std::string_view collection, std::vector<Json> values);
Result<Record> insert(std::string_view collection, Json record);
Result<Record> update(std::string_view collection, std::string_view id, const Json& patch);
Result<bool> remove(std::string_view collection, std::string_view id);

/// A copy of the record's value; null for no record.
inline Json value_of(const Record& record) {
  return record ? *record : Json();
}

/// Copies the records into a JSON array.
Json to_array(const Records& records);

}  // namespace store
