#include "knowledge/folder_indexing.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <unordered_map>

#include "base/files.h"
#include "base/json.h"
#include "base/text.h"
#include "knowledge/chunker.h"
#include "knowledge/corpus.h"
#include "office/document_text.h"
#include "platform/tasks.h"
#include "store/store.h"

namespace corpus {
namespace {

constexpr size_t MAX_WORKERS = 4;
constexpr size_t THINGS_PER_WORKER = 64;
/// Reading, cutting and comparing a document costs about as much as starting a thread.
constexpr size_t FILES_PER_WORKER = 8;
constexpr size_t CHUNKS_WORTH_A_THREAD = 4096;

/// How many folders a walk holds open for reading their files: a tree of more is read from the named folder
/// down, step by step, for each file of the rest, so that a large one cannot run out of descriptors.
constexpr size_t HELD_FOLDERS = 64;

struct Candidate {
  /// The folder that holds it, when it is held open.
  std::shared_ptr<const files::HeldFolder> folder;
  std::string name;
  fs::path path;
  /// The same, below the folder that was named.
  fs::path below;
  std::string_view kind;
};

/// Walks the folder without following a link, holding open the first folders that have files to read.
void collect_candidates(const std::shared_ptr<const files::HeldFolder>& at,
                        std::vector<Candidate>& candidates, size_t& held) {
  bool holds = false;
  const fs::path& below = at->below();
  const fs::path folder = below.empty() ? at->root() : at->root() / below;
  for (const auto& [name, type] : at->entries()) {
    if (type == fs::file_type::symlink) continue;
    if (type == fs::file_type::directory) {
      if (Result<files::HeldFolder> inside = at->folder(name))
        collect_candidates(std::make_shared<const files::HeldFolder>(std::move(*inside)), candidates, held);
    } else if (const std::string extension = fs::path(name).extension(); !extension.empty()) {
      if (const auto kind = file_kind(extension.substr(1))) {
        if (!holds && held < HELD_FOLDERS) {
          holds = true;
          ++held;
        }
        candidates.push_back({holds ? at : nullptr, name, folder / name, below / name, *kind});
      }
    }
  }
}

/// The chunk records that the store holds for each file of the folder, in their order, and how many the
/// folder has in all.
struct Stored {
  std::unordered_map<std::string_view, std::vector<const Json*>> by_file;
  size_t count = 0;
};

/// Runs `work` with the numbers 0 to `workers` - 1 at once, the first on this thread.
void in_parallel(size_t workers, const std::function<void(size_t)>& work) {
  std::vector<std::jthread> others;
  for (size_t worker = 1; worker < workers; ++worker) others.emplace_back(work, worker);
  work(0);
}

/// As many workers as a list of that many things is worth: a thread costs about as much as reading a few
/// small files.
size_t workers_for(size_t count) {
  const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, MAX_WORKERS);
  return std::clamp<size_t>(count / THINGS_PER_WORKER, 1, threads);
}

/// The records of one file that stand together in the collection.
struct Run {
  std::string_view file_path;
  std::vector<const Json*> records;
};

Stored stored_chunks(const store::Records& chunks, std::string_view path) {
  // In parts, since a large corpus makes this the longest step before reading.
  const size_t parts = workers_for(chunks.size() / 16);
  std::vector<std::vector<Run>> runs(parts);
  in_parallel(parts, [&](size_t part) {
    for (size_t index = chunks.size() * part / parts; index < chunks.size() * (part + 1) / parts; ++index) {
      const Json& chunk = *chunks[index];
      if (json::text(chunk, "folderPath") != path) continue;
      const std::string_view file_path = json::text_or(chunk, "filePath");
      if (runs[part].empty() || runs[part].back().file_path != file_path)
        runs[part].push_back({file_path, {}});
      runs[part].back().records.push_back(&chunk);
    }
  });
  Stored stored;
  for (std::vector<Run>& part : runs) {
    for (Run& run : part) {
      std::vector<const Json*>& records = stored.by_file[run.file_path];
      records.insert(records.end(), run.records.begin(), run.records.end());
      stored.count += run.records.size();
    }
  }
  return stored;
}

/// Whether the document gave all of its chunks, and they are the records that the store holds for it.
bool as_stored(const Document& document, const Stored& stored) {
  const auto found = stored.by_file.find(document.file_path);
  const size_t count = found == stored.by_file.end() ? 0 : found->second.size();
  if (document.chunks.size() != count || count >= MAX_CHUNKS) return false;
  for (size_t index = 0; index < count; ++index) {
    if (!is_chunk_of(*found->second[index], document, index)) return false;
  }
  return true;
}

/// What a file gives: its chunks, and whether they are those that the store holds.
struct Read {
  Document document;
  bool as_stored = false;
  /// What was read, or what the folder holds when the file could not be read.
  std::uintmax_t bytes = 0;
};

/// The size of a regular file that could not be read, and 0 for anything else; a link is not followed.
std::uintmax_t size_of(const fs::path& path) {
  std::error_code error;
  if (fs::symlink_status(path, error).type() != fs::file_type::regular) return 0;
  const std::uintmax_t size = fs::file_size(path, error);
  return error ? 0 : size;
}

/// The store holds only valid UTF-8, and cutting a text drops nothing but separators and white space, so a
/// text whose chunks are all as stored needs no check of its own: an unchanged file is read once and never
/// decoded.
///
/// The folder may be shared, and whoever writes to it could swap a listed file or folder for a link to any
/// document of the user's: the files are read without following one.
Read read_file(const fs::path& root, const Candidate& file, const Stored& stored) {
  Read read;
  const std::string stem = file.path.stem();
  Document& document = read.document;
  document = {.file_path = files::display(file.path),
              .kind = std::string(file.kind),
              .title = text::is_utf8(stem) ? stem : "(이름 없음)"};
  const Result<std::string> content =
      file.folder ? file.folder->read(file.name) : files::read_below(root, file.below);
  if (!content) {
    read.bytes = file.folder ? file.folder->size(file.name) : size_of(file.path);
    return read;
  }
  read.bytes = content->size();
  if (file.kind == "text") {
    document.chunks = chunk_text(*content);
    read.as_stored = as_stored(document, stored);
    if (!read.as_stored && !text::is_utf8(*content)) document.chunks.clear();
    return read;
  }
  if (const Result<std::string> text = office::text_reader_for(file.path)(*content))
    document.chunks = chunk_text(*text);
  read.as_stored = as_stored(document, stored);
  return read;
}

/// Reads the files in their order, the plain texts several at a time: reading and cutting them is most of
/// the work when a folder is indexed again unchanged. The office readers keep to one thread.
std::vector<Read> read_files(const fs::path& root, const std::vector<Candidate>& candidates,
                             const Stored& stored) {
  std::vector<Read> reads(candidates.size());
  std::atomic<size_t> next = 0;
  in_parallel(workers_for(candidates.size() * THINGS_PER_WORKER / FILES_PER_WORKER), [&](size_t) {
    for (size_t index = next++; index < candidates.size(); index = next++) {
      if (candidates[index].kind == "text") reads[index] = read_file(root, candidates[index], stored);
    }
  });
  for (size_t index = 0; index < candidates.size(); ++index) {
    if (candidates[index].kind != "text") reads[index] = read_file(root, candidates[index], stored);
  }
  return reads;
}

/// Freeing the texts of a large folder, which several threads cut, takes a fair part of the time of indexing
/// it again unchanged, and nobody needs to wait for it. Without a thread to spare they are freed here.
void retire(std::vector<Document> documents, size_t chunks) {
  constexpr size_t WORTH_A_THREAD = 10000;
  if (chunks < WORTH_A_THREAD) return;
  std::ignore = tasks::spawn([documents = std::move(documents)]() mutable { documents = {}; });
}

}  // namespace

std::optional<std::string_view> file_kind(std::string_view extension) {
  const std::string lower = text::to_lower(extension);
  if (lower == "md" || lower == "txt") return "text";
  if (lower == "xlsx" || lower == "xls") return "xlsx";
  if (lower == "docx") return "docx";
  return std::nullopt;
}

Result<Json> index_folder(const std::string& path) {
  std::error_code error;
  if (path.contains('\0') || !fs::is_directory(path, error)) return fail("폴더가 아닙니다: {}", path);

  // The records that `stored` points to belong to this snapshot, which therefore stays for as long as they
  // are compared. In a large corpus they are found while the folder is walked; a small one is looked through
  // in less time than a thread takes to start.
  const store::Snapshot snapshot = store::load(store::CORPUS_CHUNKS);
  Stored stored;
  std::vector<Candidate> candidates;
  {
    const auto find = [&] { stored = stored_chunks(snapshot.records(), path); };
    const bool beside = snapshot.size() >= CHUNKS_WORTH_A_THREAD;
    const std::jthread finding = beside ? std::jthread(find) : std::jthread();
    size_t held = 0;
    if (Result<files::HeldFolder> root = files::HeldFolder::open(path))
      collect_candidates(std::make_shared<const files::HeldFolder>(std::move(*root)), candidates, held);
    if (!beside) find();
  }

  std::uint64_t bytes = 0;
  size_t added = 0;
  std::vector<Document> documents;
  bool all_as_stored = true;
  size_t stored_chunks_seen = 0;
  for (Read& read : read_files(path, candidates, stored)) {
    bytes += read.bytes;
    added += read.document.chunks.size();
    all_as_stored = all_as_stored && read.as_stored;
    if (read.as_stored) stored_chunks_seen += read.document.chunks.size();
    documents.push_back(std::move(read.document));
  }
  // Every file as stored, and nothing stored for a file that is gone. Since a folder's chunks are stored file
  // by file in the order of the walk, that is the whole comparison, and the store need not repeat it.
  const bool unchanged = all_as_stored && stored_chunks_seen == stored.count;
  const Json folder = TRY(replace_folder(path, {{"fileCount", candidates.size()}, {"byteTotal", bytes}},
                                         documents, unchanged ? &snapshot.records() : nullptr));
  retire(std::move(documents), added);
  return Json{
      {"root", path}, {"added", added}, {"files", candidates.size()}, {"bytes", bytes}, {"folder", folder}};
}

}  // namespace corpus
