#include "store/store.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <set>
#include <thread>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "base/crypto.h"
#include "base/json.h"
#include "base/timestamp.h"
#include "platform/folders.h"
#include "platform/tasks.h"
#include "store/contents.h"
#include "store/damaged_file.h"
#include "store/selection.h"
#include "store/written_form.h"

namespace store {

namespace {

/// Gives the memory of large records that were just freed back to the system, which would otherwise keep it
/// with the program.
void give_back_memory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

/// Freeing many records takes as long as writing their file, and nobody needs to wait for it. Without a
/// thread to spare they are freed here. The memory of a collection that stays in memory is soon taken again
/// by its next contents; that of one held only in use goes back to the system, which costs the time of a
/// pass over the heap.
template <class Held>
void retire(Held earlier, size_t records, bool give_back) {
  constexpr size_t WORTH_A_THREAD = 1000;
  if (records < WORTH_A_THREAD) return;
  std::ignore = tasks::spawn([held = std::optional<Held>(std::move(earlier)), give_back]() mutable {
    held.reset();
    if (give_back) give_back_memory();
  });
}

/// Each collection's versions start apart from every other's, so that none of a store made again by `init`
/// can pass for one of the store before it.
std::atomic<std::uint64_t> versions_given = 0;

}  // namespace

/// One collection's file and its latest contents.
struct Collection {
  explicit Collection(bool only_in_use) : only_in_use_(only_in_use) {}

  /// Empty while the store is not initialised.
  fs::path path;
  /// Then this says why.
  std::string no_folder;

  /// Held by a transaction from its first read to its rename.
  std::mutex write_mutex;

  std::shared_ptr<const Contents> latest() {
    const std::lock_guard lock(contents_mutex_);
    if (auto current = held()) return current;
    std::shared_ptr<const Contents> contents = read();
    // Nothing is known of a file that could not be read, so its emptiness is not kept: the next look tries
    // again.
    if (!contents->unreadable) keep(contents);
    return contents;
  }

  std::optional<RecordTexts> record_texts() {
    const std::lock_guard lock(contents_mutex_);
    if (held() || path.empty()) return std::nullopt;
    try {
      Result<std::optional<files::FileContent>> read = files::read_keeping_open_if_there(path);
      if (!read || !*read) return std::nullopt;
      RecordTexts texts{.version = version_,
                        .file_digest = crypto::content_digest((*read)->text.view()),
                        .text = std::move((*read)->text)};
      std::optional<std::vector<std::string_view>> records = split_array(texts.text.view());
      if (!records) return std::nullopt;
      texts.records = std::move(*records);
      return texts;
    } catch (const std::bad_alloc&) {
      // A load says so as it always has.
      return std::nullopt;
    }
  }

  /// Only for the holder of `write_mutex`.
  std::uint64_t next_version() { return versions_given.fetch_add(1) + 1; }

  std::uint64_t version() {
    const std::lock_guard lock(contents_mutex_);
    return version_;
  }

  Result<> publish(std::shared_ptr<const Contents> contents) {
    if (contents->unreadable) return fail(*contents->unreadable);
    TRY(keep_damaged_file(path, damage_));
    TRY(write_records(path, contents->records, latest_written()->records));
    std::unique_lock lock(contents_mutex_);
    std::shared_ptr<const Contents> earlier = held();
    keep(std::move(contents));
    lock.unlock();
    if (earlier) {
      const size_t records = earlier->records.size();
      retire(std::move(earlier), records, only_in_use_);
    }
    return {};
  }

  /// The contents as last read or written, if anyone holds them; none before the first read.
  std::shared_ptr<const Contents> latest_written() {
    static const auto NONE = std::make_shared<const Contents>();
    const std::lock_guard lock(contents_mutex_);
    auto current = held();
    return current ? current : NONE;
  }

  /// Only for the holder of `write_mutex`, which keeps `publish` from changing it meanwhile.
  std::optional<std::string> damage() {
    const std::lock_guard lock(contents_mutex_);
    if (!damage_) return std::nullopt;
    return damaged_file_error(path, *damage_);
  }

  void start_keeping() {
    const std::lock_guard lock(contents_mutex_);
    if (keepers_++ == 0 && only_in_use_) contents_ = in_use_.lock();
  }

  void stop_keeping() {
    std::unique_lock lock(contents_mutex_);
    if (--keepers_ > 0 || !only_in_use_) return;
    std::shared_ptr<const Contents> kept = std::move(contents_);
    contents_.reset();
    lock.unlock();
    if (kept) {
      const size_t records = kept->records.size();
      retire(std::move(kept), records, true);
    }
  }

 private:
  /// The latest contents, where they are still in memory. Only for the holder of `contents_mutex_`.
  std::shared_ptr<const Contents> held() const { return contents_ ? contents_ : in_use_.lock(); }

  /// Only for the holder of `contents_mutex_`.
  void keep(std::shared_ptr<const Contents> contents) {
    version_ = contents->version;
    in_use_ = contents;
    if (only_in_use_ && keepers_ == 0)
      contents_.reset();
    else
      contents_ = std::move(contents);
  }

  /// Only for the holder of `contents_mutex_`.
  std::shared_ptr<const Contents> read() {
    auto contents = std::make_shared<Contents>();
    contents->version = version_;
    if (path.empty()) {
      contents->unreadable = no_folder;
      return contents;
    }
    try {
      read_into(*contents);
    } catch (const std::bad_alloc&) {
      // Like a file that cannot be read just now: never kept, never written over, and tried again.
      *contents = Contents();
      contents->version = version_;
      contents->unreadable =
          fmt::format("{} 파일을 읽지 못했습니다: {}", files::display(path.filename()), OUT_OF_MEMORY);
    }
    return contents;
  }

  void read_into(Contents& contents) {
    Result<std::optional<files::FileContent>> read = files::read_keeping_open_if_there(path);
    if (!read) {
      contents.unreadable = std::move(read.error());
    } else if (*read) {
      // Taken before the parse, which gives the text's memory back as it goes.
      const crypto::ContentDigest digest = crypto::content_digest((*read)->text.view());
      Result<Records> records = parse_records(std::move(**read));
      if (records) {
        contents.assign(std::move(*records));
        contents.file_digest = digest;
      } else {
        damage_ = records.error();
      }
    }
  }

  const bool only_in_use_;
  std::mutex contents_mutex_;
  /// The latest contents, unless the collection is held only in use and nobody keeps it.
  std::shared_ptr<const Contents> contents_;
  /// The latest contents for as long as anyone holds them.
  std::weak_ptr<const Contents> in_use_;
  size_t keepers_ = 0;
  std::uint64_t version_ = next_version();
  /// Why the file's content could not be read, until it has been set aside.
  std::optional<std::string> damage_;
};

namespace {

constexpr std::string_view NOT_INITIALISED = "저장소가 초기화되지 않았습니다";

std::mutex registry_mutex;
fs::path data_folder;
/// Why the data folder could not be made, after a failed `init`.
std::string init_failure;
std::map<std::string, std::shared_ptr<Collection>, std::less<>> registry;

fs::path file_in(const fs::path& folder, std::string_view collection) {
  return folder / fmt::format("{}.json", collection);
}

/// The collections that `prepare` keeps from everyone but its own thread.
struct Preparations {
  std::mutex mutex;
  std::condition_variable ended;
  std::set<std::string, std::less<>> collections;
  std::thread::id preparer;

  void wait_for(std::string_view collection) {
    std::unique_lock lock(mutex);
    ended.wait(lock,
               [&] { return !collections.contains(collection) || std::this_thread::get_id() == preparer; });
  }
};

Preparations preparations;

std::shared_ptr<Collection> collection_named(std::string_view name) {
  preparations.wait_for(name);
  const std::lock_guard lock(registry_mutex);
  if (const auto known = registry.find(name); known != registry.end()) return known->second;
  auto collection = std::make_shared<Collection>(is_held_only_in_use(name));
  if (!data_folder.empty()) {
    collection->path = file_in(data_folder, name);
  } else {
    collection->no_folder = init_failure.empty() ? fmt::format("{}.", NOT_INITIALISED)
                                                 : fmt::format("{}: {}", NOT_INITIALISED, init_failure);
  }
  registry.emplace(name, collection);
  return collection;
}

}  // namespace

Snapshot::Snapshot(std::shared_ptr<const Contents> contents) : contents_(std::move(contents)) {}

const Records& Snapshot::records() const {
  return contents_->records;
}

namespace {

Result<Record> find_in(const Contents& contents, std::string_view id) {
  if (contents.unreadable) return fail(*contents.unreadable);
  return contents.find(id);
}

}  // namespace

Result<Record> Snapshot::find(std::string_view id) const {
  return find_in(*contents_, id);
}

std::optional<size_t> Snapshot::position_of(std::string_view id) const {
  return contents_->position_of(id);
}

const std::optional<std::string>& Snapshot::unreadable() const {
  return contents_->unreadable;
}

std::uint64_t Snapshot::version() const {
  return contents_->version;
}

const std::optional<crypto::ContentDigest>& Snapshot::file_digest() const {
  return contents_->file_digest;
}

bool is_held_only_in_use(std::string_view collection) {
  return collection == GRAPH_NODES || collection == GRAPH_EDGES;
}

std::uint64_t version(std::string_view collection) {
  return collection_named(collection)->version();
}

Keeping::Keeping(std::string_view collection) : collection_(collection_named(collection)) {
  collection_->start_keeping();
}

Keeping::~Keeping() {
  collection_->stop_keeping();
}

std::optional<RecordTexts> read_record_texts(std::string_view collection) {
  return collection_named(collection)->record_texts();
}

void let_go(Snapshot snapshot) {
  const size_t records = snapshot.size();
  retire(std::move(snapshot), records, true);
}

Transaction::Transaction(std::string_view collection)
    : collection_(collection_named(collection)),
      lock_(collection_->write_mutex),
      current_(collection_->latest()) {}

Transaction::~Transaction() = default;

const Records& Transaction::records() const {
  return current_->records;
}

Result<Record> Transaction::find(std::string_view id) const {
  return find_in(*current_, id);
}

std::optional<std::string> Transaction::fault() const {
  if (current_->unreadable) return current_->unreadable;
  return collection_->damage();
}

Contents& Transaction::writable() {
  if (!changed_) {
    current_ = changed_ = std::make_shared<Contents>(*current_);
    // Whatever is written is not what was read.
    changed_->file_digest.reset();
  }
  return *changed_;
}

Record Transaction::insert(Json record) {
  if (!record.is_object()) record = Json::object();
  if (!json::is_set(record, "id")) record["id"] = crypto::new_uuid();
  record["updatedAt"] = record["createdAt"] = timestamp::utc();
  Record stored = make_record(std::move(record));
  writable().append(stored);
  return stored;
}

Record Transaction::update(std::string_view id, const Json& patch) {
  return edit(id, [&](Json& record) {
    if (patch.is_object()) record.update(patch);
  });
}

Record Transaction::edit(std::string_view id, const std::function<void(Json&)>& change) {
  const auto position = current_->position_of(id);
  if (!position) return nullptr;
  Json record = *current_->records[*position];
  change(record);
  record["id"] = id;
  record["updatedAt"] = timestamp::utc();
  return writable().records[*position] = make_serialised_record(std::move(record));
}

bool Transaction::remove(std::string_view id) {
  return current_->find(id) && remove_if([&](const Json& record) { return id_equals(record, id); }) > 0;
}

size_t Transaction::remove_if(const std::function<bool(const Json&)>& matches) {
  Records kept = records();
  const size_t removed = std::erase_if(kept, [&](const Record& record) { return matches(*record); });
  if (removed > 0) writable().assign(std::move(kept));
  return removed;
}

void Transaction::replace_all(std::vector<Json> values) {
  Records all;
  all.reserve(values.size());
  for (Json& value : values) all.push_back(make_record(std::move(value)));
  writable().assign(std::move(all));
}

Result<> Transaction::commit() {
  // A change that found nothing to change still must not look as if it had been made.
  if (current_->unreadable) return fail(*current_->unreadable);
  if (!changed_) return {};
  changed_->version = collection_->next_version();
  Result<> written = collection_->publish(std::exchange(changed_, nullptr));
  current_ = collection_->latest();
  return written;
}

Result<> init() {
  const Result<fs::path> folder = folders::create_app_local("data");
  const std::lock_guard lock(registry_mutex);
  registry.clear();
  if (!folder) {
    init_failure = folder.error();
    return fail(folder.error());
  }
  if (data_folder.empty()) data_folder = *folder;
  return {};
}

std::optional<crypto::ContentDigest> file_digest(std::string_view collection) {
  const std::shared_ptr<Collection> named = collection_named(collection);
  if (named->path.empty()) return std::nullopt;
  return files::digest_if_there(named->path);
}

std::optional<fs::path> folder() {
  const std::lock_guard lock(registry_mutex);
  return data_folder.empty() ? std::nullopt : std::optional(data_folder);
}

fs::path collection_path(std::string_view collection) {
  const std::lock_guard lock(registry_mutex);
  return file_in(data_folder.empty() ? "./data" : data_folder, collection);
}

void prepare(std::vector<std::string_view> collections, std::function<void()> work) {
  {
    const std::lock_guard lock(preparations.mutex);
    preparations.collections.insert(collections.begin(), collections.end());
  }
  const auto run = [work = std::move(work)] {
    {
      const std::lock_guard lock(preparations.mutex);
      preparations.preparer = std::this_thread::get_id();
    }
    // Whatever happens to the work, nobody may be kept waiting for ever.
    try {
      work();
    } catch (...) {
    }
    {
      const std::lock_guard lock(preparations.mutex);
      preparations.collections.clear();
      preparations.preparer = {};
    }
    preparations.ended.notify_all();
  };
  if (!tasks::spawn(run)) run();
}

Snapshot load(std::string_view collection) {
  return Snapshot(collection_named(collection)->latest());
}

Result<Snapshot> load_listed(std::string_view collection) {
  Snapshot snapshot = load(collection);
  if (snapshot.unreadable()) return fail(*snapshot.unreadable());
  return snapshot;
}

Result<Record> find_by_id(std::string_view collection, std::string_view id) {
  return load(collection).find(id);
}

Records find_by_name(std::string_view collection, std::string_view name) {
  return filter_by_name(load(collection).records(), name);
}

size_t count(std::string_view collection) {
  return load(collection).size();
}

bool id_equals(const Json& record, std::string_view id) {
  return json::text(record, "id") == id;
}

Result<> save(std::string_view collection, std::vector<Json> values) {
  Transaction transaction(collection);
  transaction.replace_all(std::move(values));
  return transaction.commit();
}

Result<Record> insert(std::string_view collection, Json record) {
  Transaction transaction(collection);
  Record stored = transaction.insert(std::move(record));
  TRY(transaction.commit());
  return stored;
}

Result<Record> update(std::string_view collection, std::string_view id, const Json& patch) {
  Transaction transaction(collection);
  Record updated = transaction.update(id, patch);
  TRY(transaction.commit());
  return updated;
}

Result<bool> remove(std::string_view collection, std::string_view id) {
  Transaction transaction(collection);
  const bool removed = transaction.remove(id);
  TRY(transaction.commit());
  return removed;
}

Json to_array(const Records& records) {
  Json array = Json::array();
  for (const Record& record : records) array.push_back(*record);
  return array;
}

}  // namespace store
