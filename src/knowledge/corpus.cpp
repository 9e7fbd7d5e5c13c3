#include "knowledge/corpus.h"

#include <map>
#include <unordered_set>

#include "base/json.h"
#include "base/text.h"
#include "base/timestamp.h"
#include "knowledge/chunker.h"
#include "knowledge/removal.h"
#include "store/store.h"

namespace corpus {
namespace {

constexpr std::string_view IMPORTED_KIND = "shared-pack";

/// Both collections, held together so that two changes of one folder cannot interleave.
struct Change {
  store::Transaction folders{store::CORPUS_FOLDERS};
  store::Transaction chunks{store::CORPUS_CHUNKS};

  Json remove(std::string_view path) {
    return {{"folders", knowledge::remove_where(folders, "path", path)},
            {"chunks", knowledge::remove_where(chunks, "folderPath", path)}};
  }

  Result<> commit() {
    TRY(folders.commit());
    return chunks.commit();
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

/// Whether the members, other than the store's own, that are the same in both.
bool same_content(const Json& stored, const Json& chunk) {
  constexpr std::string_view STORES_OWN[] = {"id", "createdAt", "updatedAt"};
  const auto own = [&](const std::string& key) {
    return std::ranges::find(STORES_OWN, key) != std::end(STORES_OWN);
  };
  size_t members = 0;
  for (const auto& [key, value] : chunk.items()) {
    if (own(key)) continue;
    const auto found = stored.find(key);
    if (found == stored.end() || *found != value) return false;
    ++members;
  }
  return members == static_cast<size_t>(std::ranges::count_if(
                        stored.items(), [&](const auto& member) { return !own(member.key()); }));
}

/// Whether the path has exactly these chunks already, ids included, in this order.
bool has_chunks(const store::Records& earlier, std::string_view path, const std::vector<Json>& chunks) {
  auto next = chunks.begin();
  for (const store::Record& chunk : earlier) {
    if (json::text(*chunk, "folderPath") != path) continue;
    if (next == chunks.end() || json::member(*next, "id") != json::member(*chunk, "id") ||
        !same_content(*chunk, *next))
      return false;
    ++next;
  }
  return next == chunks.end();
}

void restore(store::Transaction& collection, const store::Records& earlier) {
  std::vector<Json> values;
  values.reserve(earlier.size());
  for (const store::Record& record : earlier) values.push_back(*record);
  collection.replace_all(std::move(values));
  std::ignore = collection.commit();  // The caller reports the failure that made this necessary.
}

}  // namespace

std::vector<Json> chunk_records(const Json& shared, std::string_view title, std::string_view document) {
  std::vector<std::string> chunks = chunk_text(document);
  std::vector<Json> records(chunks.size(), shared);
  for (size_t i = 0; i < chunks.size(); ++i) {
    records[i]["title"] =
        chunks.size() == 1 ? std::string(title) : fmt::format("{} ({}/{})", title, i + 1, chunks.size());
    records[i]["text"] = std::move(chunks[i]);
  }
  return records;
}

Result<Json> replace_folder(std::string_view path, Json details, std::vector<Json> chunks) {
  details.update({{"path", path}, {"addedAt", timestamp::utc()}, {"chunkCount", chunks.size()}});

  Change change;
  const store::Records earlier_chunks = change.chunks.records();
  for (Json& chunk : chunks) chunk["folderPath"] = path;
  keep_unchanged_ids(earlier_chunks, path, chunks);
  // Chunks that come out as they are stored stay where they are, and their file is not written again.
  const bool changed = !has_chunks(earlier_chunks, path, chunks);
  if (changed) {
    knowledge::remove_where(change.chunks, "folderPath", path);
    for (Json& chunk : chunks) change.chunks.insert(std::move(chunk));
  }
  knowledge::remove_where(change.folders, "path", path);
  const store::Record folder = change.folders.insert(std::move(details));

  // The large write goes first: it is the one that a full disk refuses, and then there is nothing to undo.
  TRY(change.chunks.commit());
  if (const Result<> written = change.folders.commit(); !written) {
    if (changed) restore(change.chunks, earlier_chunks);
    return fail(written.error());
  }
  return *folder;
}

Result<Json> import_text(std::string_view label, std::string_view title, std::string_view content,
                         std::string_view source) {
  if (text::is_blank(content)) return fail("내용이 비어있습니다.");
  label = text::trim(label);
  if (label.empty()) return fail("folder_label 필수");

  const Json shared = {
      {"filePath", fmt::format("[shared] {}", title)}, {"kind", IMPORTED_KIND}, {"source", source}};
  const Json details = {
      {"fileCount", 1U}, {"byteTotal", content.size()}, {"kind", IMPORTED_KIND}, {"source", source}};
  const Json folder = TRY(replace_folder(label, details, chunk_records(shared, title, content)));
  return Json{{"added", json::member(folder, "chunkCount")}, {"label", label}, {"folder", folder}};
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

Result<Json> remove_folder(std::string_view path) {
  Change change;
  Json removed = change.remove(path);
  TRY(change.commit());
  return removed;
}

Result<Json> clear() {
  Change change;
  Json removed = {{"folders", knowledge::remove_all(change.folders)},
                  {"chunks", knowledge::remove_all(change.chunks)}};
  TRY(change.commit());
  return removed;
}

}  // namespace corpus
