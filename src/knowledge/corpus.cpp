#include "knowledge/corpus.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <set>
#include <unordered_set>

#include "base/files.h"
#include "base/json.h"
#include "base/text.h"
#include "base/timestamp.h"
#include "core/log.h"
#include "knowledge/chunker.h"
#include "knowledge/removal.h"
#include "store/store.h"

namespace corpus {
namespace {

constexpr std::string_view IMPORTED_KIND = "shared-pack";

/// Lies in the data folder while a change writes both collections, which a crash could leave disagreeing:
/// the next start finds it and mends what the crash left (`mend_interrupted_change`).
fs::path change_mark() {
  return store::collection_path(store::CORPUS_FOLDERS).parent_path() / "corpusChange.json";
}

/// Both collections, held together so that two changes of one folder cannot interleave.
struct Change {
  store::Transaction folders{store::CORPUS_FOLDERS};
  store::Transaction chunks{store::CORPUS_CHUNKS};

  /// The folders that `matches` and their chunks.
  Removed remove(const std::function<bool(const Json& folder)>& matches) {
    std::unordered_set<std::string> paths;
    const size_t folder_count = folders.remove_if([&](const Json& folder) {
      if (!json::text(folder, "id") || !matches(folder)) return false;
      paths.emplace(json::text_or(folder, "path"));
      return true;
    });
    Removed removed;
    const size_t chunk_count = chunks.remove_if([&](const Json& chunk) {
      const auto id = json::text(chunk, "id");
      if (!id || !paths.contains(std::string(json::text_or(chunk, "folderPath")))) return false;
      removed.chunk_ids.emplace_back(*id);
      return true;
    });
    removed.counts = {{"folders", folder_count}, {"chunks", chunk_count}};
    return removed;
  }

  /// Writes both, `first` first. Once the mark is down, a crash at any moment leaves each folder with its
  /// chunks or neither, when the next start has mended it; so does a failure here, unless taking back the
  /// first write failed too, and then the mark stays for the next start.
  Result<> commit_both(store::Transaction& first, store::Transaction& second,
                       const std::function<bool()>& take_back = {}) {
    TRY(files::put_mark(change_mark()));
    Result<> written = first.commit();
    if (written) {
      written = second.commit();
      if (!written && !(take_back && take_back())) return written;
    }
    unmark();
    return written;
  }

  Result<> commit() { return commit_both(folders, chunks); }

  static void unmark() {
    std::error_code ignored;
    fs::remove(change_mark(), ignored);
  }
};

/// A chunk's file, and its position among the chunks of that file.
using Place = std::pair<std::string, size_t>;

/// Gives each chunk its place, taking the chunks in their stored order.
class Places {
 public:
  Place of(const Json& chunk) {
    std::string file(json::text_or(chunk, "filePath"));
    const size_t position = counts_[file]++;
    return {std::move(file), position};
  }

 private:
  std::map<std::string, size_t> counts_;
};

/// The graph knows a chunk by its id and skips one that it has read, so a chunk that indexing gives again, in
/// the same place with the same text, keeps the id that it had.
void keep_unchanged_ids(const store::Records& earlier, std::string_view path, std::vector<Json>& chunks) {
  std::map<Place, const Json*> earlier_places;
  Places numbering;
  for (const store::Record& chunk : earlier) {
    if (json::text(*chunk, "folderPath") == path && json::text(*chunk, "id"))
      earlier_places.emplace(numbering.of(*chunk), chunk.get());
  }
  Places renumbering;
  for (Json& chunk : chunks) {
    const auto place = earlier_places.find(renumbering.of(chunk));
    if (place != earlier_places.end() && json::member(*place->second, "text") == json::member(chunk, "text"))
      chunk["id"] = json::member(*place->second, "id");
  }
}

/// The title of chunk `index` of the document.
std::string title_of(const Document& document, size_t index) {
  if (document.chunks.size() == 1) return document.title;
  return fmt::format("{} ({}/{})", document.title, index + 1, document.chunks.size());
}

/// What follows the title of chunk `index` of `count`, without making a text.
class Numbers {
 public:
  Numbers(size_t index, size_t count) {
    if (count != 1) size_ = fmt::format_to_n(text_, sizeof text_, " ({}/{})", index + 1, count).size;
  }
  std::string_view text() const { return {text_, size_}; }

 private:
  char text_[48];
  size_t size_ = 0;
};

/// Whether `title` is `title_of` chunk `index` of `count` chunks of a document with that title, without
/// making the text, since an unchanged folder asks this of every chunk.
bool is_title(std::string_view title, std::string_view document_title, size_t index, size_t count) {
  return title.starts_with(document_title) &&
         title.substr(document_title.size()) == Numbers(index, count).text();
}

/// Whether the path's chunks are already these, in this order. Compares texts before it makes any record,
/// since an unchanged folder is the common case.
bool has_chunks(const store::Records& stored, std::string_view path, const std::vector<Document>& documents) {
  auto document = documents.begin();
  size_t index = 0;
  for (const store::Record& record : stored) {
    if (json::text(*record, "folderPath") != path) continue;
    while (document != documents.end() && index == document->chunks.size()) {
      ++document;
      index = 0;
    }
    if (document == documents.end() || !is_chunk_of(*record, *document, index)) return false;
    ++index;
  }
  while (document != documents.end() && index == document->chunks.size()) {
    ++document;
    index = 0;
  }
  return document == documents.end();
}

/// The path's one folder record when it says what `details` say, but for the time: indexing it again then
/// changes no chunk.
store::Record same_folder(const store::Records& folders, const Json& details) {
  const auto path = json::text(details, "path");
  store::Record found;
  for (const store::Record& folder : folders) {
    if (json::text(*folder, "path") != path) continue;
    if (found) return nullptr;
    found = folder;
  }
  if (!found) return nullptr;
  Json stored = *found;
  Json wanted = details;
  for (const char* key : {"id", "createdAt", "updatedAt", "addedAt"}) {
    stored.erase(key);
    wanted.erase(key);
  }
  return stored == wanted && json::text(*found, "id") ? found : nullptr;
}

std::vector<Json> records_of(std::string_view path, const std::vector<Document>& documents) {
  std::vector<Json> records;
  for (const Document& document : documents) {
    for (size_t index = 0; index < document.chunks.size(); ++index) {
      Json& record = records.emplace_back(Json{{"folderPath", path},
                                               {"filePath", document.file_path},
                                               {"kind", document.kind},
                                               {"title", title_of(document, index)},
                                               {"text", document.chunks[index]}});
      if (document.source) record["source"] = *document.source;
    }
  }
  return records;
}

/// Whether the collection holds the earlier records again. The caller reports the failure that made this
/// necessary.
bool restore(store::Transaction& collection, const store::Records& earlier) {
  std::vector<Json> values;
  values.reserve(earlier.size());
  for (const store::Record& record : earlier) values.push_back(*record);
  collection.replace_all(std::move(values));
  return collection.commit().has_value();
}

}  // namespace

bool is_chunk_of(const Json& record, const Document& document, size_t index) {
  // The members that indexing writes, and the store's own three, in the order in which an object keeps its
  // members. A folder indexed again unchanged asks this of every chunk, so it walks the members once.
  const auto* members = record.get_ptr<const Json::object_t*>();
  if (!members || members->size() != (document.source ? 9 : 8)) return false;
  auto member = members->begin();
  const auto next = [&](std::string_view key) -> const std::string* {
    if (member == members->end() || member->first != key) return nullptr;
    return (member++)->second.get_ptr<const std::string*>();
  };
  const auto is = [&](std::string_view key, std::string_view value) {
    const std::string* text = next(key);
    return text && *text == value;
  };
  const std::string* title = nullptr;
  return next("createdAt") && is("filePath", document.file_path) && next("folderPath") && next("id") &&
         is("kind", document.kind) && (!document.source || is("source", *document.source)) &&
         is("text", document.chunks[index]) && (title = next("title")) &&
         is_title(*title, document.title, index, document.chunks.size()) && next("updatedAt");
}

std::optional<StoredDocument> stored_document(const std::vector<const Json*>& records) {
  // The members that `is_chunk_of` asks for of a document without a source, in the same order.
  constexpr std::array<std::string_view, 8> KEYS = {"createdAt", "filePath", "folderPath", "id",
                                                    "kind",      "text",     "title",      "updatedAt"};
  constexpr size_t KIND = 4;
  constexpr size_t TEXT = 5;
  constexpr size_t TITLE = 6;
  StoredDocument stored;
  stored.texts.reserve(records.size());
  for (size_t index = 0; index < records.size(); ++index) {
    const auto* members = records[index]->get_ptr<const Json::object_t*>();
    if (!members || members->size() != KEYS.size()) return std::nullopt;
    std::array<const std::string*, KEYS.size()> values{};
    auto member = members->begin();
    for (size_t key = 0; key < KEYS.size(); ++key, ++member) {
      values[key] = member->second.get_ptr<const std::string*>();
      if (member->first != KEYS[key] || !values[key]) return std::nullopt;
    }
    const std::string_view title = *values[TITLE];
    if (index == 0) {
      const Numbers numbers(0, records.size());
      if (!title.ends_with(numbers.text())) return std::nullopt;
      stored.kind = *values[KIND];
      stored.title = title.substr(0, title.size() - numbers.text().size());
    }
    if (*values[KIND] != stored.kind || !is_title(title, stored.title, index, records.size()))
      return std::nullopt;
    stored.texts.push_back(values[TEXT]);
  }
  return stored;
}

namespace {

/// The folder's details with what every folder record says.
Json folder_record(std::string_view path, Json details, size_t chunk_count) {
  details.update({{"path", path}, {"addedAt", timestamp::utc()}, {"chunkCount", chunk_count}});
  return details;
}

bool stands_as(const store::Records& compared, const store::Records& current) {
  return compared.data() == current.data() && compared.size() == current.size();
}

/// Puts the folder record in place once its chunks are, and commits both. `earlier_chunks` are the records
/// before a change of the chunks, and null when they stay as they were: a folder record that says the same
/// then stays too, and takes only the time of this indexing, so that the chunks need no write.
Result<Json> put_folder(Change& change, std::string_view path, Json details,
                        const store::Records* earlier_chunks) {
  if (!earlier_chunks) {
    if (const store::Record folder = same_folder(change.folders.records(), details)) {
      const store::Record indexed =
          change.folders.update(json::text_or(*folder, "id"), {{"addedAt", details["addedAt"]}});
      TRY(change.folders.commit());
      return *indexed;
    }
  }
  knowledge::remove_where(change.folders, "path", path);
  const store::Record folder = change.folders.insert(std::move(details));

  // The large write goes first: it is the one that a full disk refuses, and then there is nothing to undo.
  TRY(change.commit_both(change.chunks, change.folders,
                         [&] { return !earlier_chunks || restore(change.chunks, *earlier_chunks); }));
  return *folder;
}

Result<Json> replace_in(Change& change, std::string_view path, Json details,
                        const std::vector<Document>& documents) {
  size_t chunk_count = 0;
  for (const Document& document : documents) chunk_count += document.chunks.size();
  details = folder_record(path, std::move(details), chunk_count);

  // Chunks that come out as they are stored stay where they are, and their file is not written again.
  const store::Records& current = change.chunks.records();
  if (has_chunks(current, path, documents)) return put_folder(change, path, std::move(details), nullptr);
  // Kept only for a change, since copying a large corpus's records is most of an unchanged folder's commit.
  const store::Records earlier_chunks = current;
  std::vector<Json> chunks = records_of(path, documents);
  keep_unchanged_ids(earlier_chunks, path, chunks);
  knowledge::remove_where(change.chunks, "folderPath", path);
  for (Json& chunk : chunks) change.chunks.insert(std::move(chunk));
  return put_folder(change, path, std::move(details), &earlier_chunks);
}

}  // namespace

Result<Json> replace_folder(std::string_view path, Json details, const std::vector<Document>& documents) {
  Change change;
  return replace_in(change, path, std::move(details), documents);
}

std::optional<Result<Json>> keep_folder(std::string_view path, Json details, size_t chunk_count,
                                        const store::Records& compared) {
  Change change;
  if (!stands_as(compared, change.chunks.records())) return std::nullopt;
  return put_folder(change, path, folder_record(path, std::move(details), chunk_count), nullptr);
}

namespace {

/// Whether the folder holds the text that an import from `origin` replaces: one from the same origin, or one
/// that an earlier version imported from the same source without naming an origin.
bool is_from(const Json& folder, const Origin& origin, std::string_view source) {
  if (const auto stored = json::text(folder, "origin")) return *stored == origin.id;
  return json::text(folder, "source") == source;
}

/// The label, or while a text from elsewhere holds it, the label with the origin's `aside` and a number.
std::string free_label(const store::Records& folders, std::string_view label, const Origin& origin,
                       std::string_view source) {
  std::string wanted(label);
  if (origin.id.empty()) return wanted;
  const auto is_free = [&](std::string_view path) {
    return std::ranges::none_of(folders, [&](const store::Record& folder) {
      return json::text(*folder, "path") == path && !is_from(*folder, origin, source);
    });
  };
  if (is_free(wanted)) return wanted;
  const std::string aside = fmt::format("{} ({})", label, origin.aside);
  wanted = aside;
  for (int number = 2; !is_free(wanted); ++number) wanted = fmt::format("{} {}", aside, number);
  return wanted;
}

}  // namespace

Result<Json> import_text(std::string_view label, std::string_view title, std::string_view content,
                         std::string_view source, const Origin& origin) {
  if (text::is_blank(content)) return fail("내용이 비어있습니다.");
  label = text::trim(label);
  if (label.empty()) return fail("folder_label 필수");

  const Document document = {.file_path = fmt::format("[shared] {}", title),
                             .kind = std::string(IMPORTED_KIND),
                             .source = std::string(source),
                             .title = std::string(title),
                             .chunks = chunk_text(content)};
  Json details = {
      {"fileCount", 1U}, {"byteTotal", content.size()}, {"kind", IMPORTED_KIND}, {"source", source}};
  if (!origin.id.empty()) details["origin"] = origin.id;
  // The label is chosen, and the text stored, while no other import can take the label meanwhile.
  Change change;
  const std::string path = free_label(change.folders.records(), label, origin, source);
  const Json folder = TRY(replace_in(change, path, details, {document}));
  if (!origin.id.empty()) {
    // The same text under its earlier label, such as a page whose title has changed. It goes only once the
    // new one is stored, so that a failure leaves one of the two.
    change.remove([&](const Json& other) {
      return json::text(other, "path") != path && is_from(other, origin, source);
    });
    TRY(change.commit());
  }
  return Json{{"added", json::member(folder, "chunkCount")}, {"label", path}, {"folder", folder}};
}

Json stats() {
  const store::Snapshot folders = store::load(store::CORPUS_FOLDERS);
  std::uint64_t total_bytes = 0;
  for (const store::Record& folder : folders) {
    total_bytes += std::max<std::int64_t>(json::integer_or(*folder, "byteTotal"), 0);
  }

  const store::Snapshot chunks = store::load(store::CORPUS_CHUNKS);
  std::unordered_set<std::string_view> files;
  std::map<std::string, size_t> by_kind;
  for (const store::Record& chunk : chunks) {
    if (const auto file = json::text(*chunk, "filePath")) files.insert(*file);
    ++by_kind[std::string(json::text_or(*chunk, "kind", "other"))];
  }
  return {
      {"folders", folders.size()}, {"files", files.size()}, {"totalBytes", total_bytes}, {"byKind", by_kind}};
}

Result<Removed> remove_folder(std::string_view path) {
  Change change;
  Removed removed = change.remove([&](const Json& folder) { return json::text(folder, "path") == path; });
  TRY(change.commit());
  return removed;
}

Result<Removed> remove_origin(std::string_view origin, const std::vector<std::string>& sources) {
  Change change;
  Removed removed = change.remove([&](const Json& folder) {
    if (const auto stored = json::text(folder, "origin")) return *stored == origin;
    const std::string_view source = json::text_or(folder, "source");
    return !source.empty() && std::ranges::find(sources, source) != sources.end();
  });
  TRY(change.commit());
  return removed;
}

Result<> mend_interrupted_change() {
  if (!files::is_there(change_mark())) return {};
  Change change;
  std::set<std::string, std::less<>> folders;
  for (const store::Record& folder : change.folders.records())
    folders.emplace(json::text_or(*folder, "path"));
  std::map<std::string, size_t, std::less<>> chunks;
  for (const store::Record& chunk : change.chunks.records())
    ++chunks[std::string(json::text_or(*chunk, "folderPath"))];

  const size_t orphans = change.chunks.remove_if(
      [&](const Json& chunk) { return !folders.contains(json::text_or(chunk, "folderPath")); });
  const size_t emptied = change.folders.remove_if([&](const Json& folder) {
    return json::integer_or(folder, "chunkCount") > 0 && !chunks.contains(json::text_or(folder, "path"));
  });
  TRY(change.chunks.commit());
  TRY(change.folders.commit());
  Change::unmark();
  lib::app_log(
      "warn", "corpus",
      fmt::format("끝나지 못한 문서 색인 변경을 정리했습니다: 폴더 없는 조각 {}개, 조각 없는 폴더 {}개",
                  orphans, emptied));
  return {};
}

Result<Json> clear() {
  Change change;
  Json removed = {{"folders", knowledge::remove_all(change.folders)},
                  {"chunks", knowledge::remove_all(change.chunks)}};
  TRY(change.commit());
  return removed;
}

}  // namespace corpus
