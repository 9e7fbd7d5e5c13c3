#include "knowledge/folder_indexing.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "base/crypto.h"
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
/// Reading, cutting and comparing a document costs about as much as handing it to a helper thread.
constexpr size_t FILES_PER_WORKER = 8;
constexpr size_t CHUNKS_WORTH_A_THREAD = 4096;

/// How many folders a walk holds open for reading their files: a tree of more is read from the named folder
/// down, step by step, for each file of the rest, so that a large one cannot run out of descriptors.
constexpr size_t HELD_FOLDERS = 64;

struct Candidate {
  /// The folder that holds it, when it is held open.
  std::shared_ptr<const files::OpenFolder> folder;
  /// Where it is below the folder that was named, when its own is not held.
  fs::path below;
  std::string name;
  /// The folder path as the caller gave it, joined with the relative names.
  std::string path;
  std::string_view kind;
};

/// `folder / name` as a path joins them, for a name without a separator.
std::string joined(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.empty() && !path.ends_with('/')) path += '/';
  return path.append(name);
}

/// The name's extension without its dot, as a path has it: none for a name whose only dot is its first
/// character.
std::string_view extension_of(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || name == "..") return {};
  return name.substr(dot + 1);
}

/// Walks the folder without following a link, holding open the first folders that have files to read.
/// `folder` is its path as the caller gave it, joined with the names below.
void collect_candidates(const std::shared_ptr<const files::OpenFolder>& at, const std::string& folder,
                        std::vector<Candidate>& candidates, size_t& held) {
  bool holds = false;
  for (const auto& [name, type] : at->entries()) {
    if (type == fs::file_type::symlink) continue;
    if (type == fs::file_type::directory) {
      if (Result<files::OpenFolder> inside = at->folder(name)) {
        collect_candidates(std::make_shared<const files::OpenFolder>(std::move(*inside)),
                           joined(folder, name), candidates, held);
      }
    } else if (const auto kind = file_kind(extension_of(name))) {
      if (!holds && held < HELD_FOLDERS) {
        holds = true;
        ++held;
      }
      candidates.push_back({.folder = holds ? at : nullptr,
                            .below = holds ? fs::path() : at->below() / name,
                            .name = name,
                            .path = joined(folder, name),
                            .kind = *kind});
    }
  }
}

/// The chunk records that a snapshot of the store holds for each file of one folder, taken apart, and how
/// many the folder has in all.
struct Stored {
  store::Snapshot snapshot;
  /// None for a file whose records are not as indexing stores them.
  std::unordered_map<std::string_view, std::optional<StoredDocument>> by_file;
  size_t count = 0;
};

/// As many workers as a list of that many things is worth: waking a helper costs about as much as reading a
/// few small files.
size_t workers_for(size_t count) {
  const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, MAX_WORKERS);
  return std::clamp<size_t>(count / THINGS_PER_WORKER, 1, threads);
}

/// The records of one file that stand together in the collection.
struct Run {
  std::string_view file_path;
  std::vector<const Json*> records;
};

Stored stored_chunks(const store::Snapshot& snapshot, std::string_view path) {
  const store::Records& chunks = snapshot.records();
  // In parts, since a large corpus makes this the longest step before reading.
  const size_t parts = workers_for(chunks.size() / 16);
  std::vector<std::vector<Run>> runs(parts);
  tasks::in_parallel(parts, [&](size_t part) {
    for (size_t index = chunks.size() * part / parts; index < chunks.size() * (part + 1) / parts; ++index) {
      const Json& chunk = *chunks[index];
      if (json::text(chunk, "folderPath") != path) continue;
      const std::string_view file_path = json::text_or(chunk, "filePath");
      if (runs[part].empty() || runs[part].back().file_path != file_path)
        runs[part].push_back({file_path, {}});
      runs[part].back().records.push_back(&chunk);
    }
  });
  std::unordered_map<std::string_view, std::vector<const Json*>> by_file;
  Stored stored{.snapshot = snapshot};
  for (std::vector<Run>& part : runs) {
    for (Run& run : part) {
      std::vector<const Json*>& records = by_file[run.file_path];
      records.insert(records.end(), run.records.begin(), run.records.end());
      stored.count += run.records.size();
    }
  }
  // Taking the records apart reads each of them whole, which is the longer part in a large folder.
  std::vector<std::pair<std::string_view, std::vector<const Json*>>> files(
      std::make_move_iterator(by_file.begin()), std::make_move_iterator(by_file.end()));
  std::vector<std::optional<StoredDocument>> documents(files.size());
  std::atomic<size_t> next = 0;
  tasks::in_parallel(workers_for(stored.count / 16), [&](size_t) {
    for (size_t index = next++; index < files.size(); index = next++)
      documents[index] = stored_document(files[index].second);
  });
  for (size_t index = 0; index < files.size(); ++index)
    stored.by_file.emplace(files[index].first, std::move(documents[index]));
  return stored;
}

/// The stored folders, taken apart once for each state of the collection: a folder indexed again unchanged
/// leaves it as it was, so from its second time on only the texts of its files are compared.
class StoredFolders {
 public:
  std::shared_ptr<const Stored> find(const store::Snapshot& snapshot, const std::string& path) {
    const std::lock_guard lock(mutex_);
    if (snapshot_ != snapshot) return nullptr;
    const auto found = folders_.find(path);
    return found == folders_.end() ? nullptr : found->second;
  }

  void keep(const std::string& path, std::shared_ptr<const Stored> stored) {
    const std::lock_guard lock(mutex_);
    if (snapshot_ != stored->snapshot) {
      folders_.clear();
      snapshot_ = stored->snapshot;
    }
    folders_[path] = std::move(stored);
  }

  /// Lets go of the records of a state that a change has replaced. They hold the file that they were read
  /// from, which no name leads to any more: its space on the disk comes back only once nothing holds it.
  void forget() {
    const std::lock_guard lock(mutex_);
    folders_.clear();
    snapshot_.reset();
  }

 private:
  std::mutex mutex_;
  std::optional<store::Snapshot> snapshot_;
  std::map<std::string, std::shared_ptr<const Stored>> folders_;
};

StoredFolders stored_folders;

/// The stored chunks of the document's file when they would be its chunks if they had the same texts: its
/// kind and title, and all of its chunks, since a text cut short at the most chunks may go on differently.
const StoredDocument* comparable(const Stored& stored, const Document& document) {
  static const StoredDocument NONE;
  const auto found = stored.by_file.find(document.file_path);
  if (found == stored.by_file.end()) return &NONE;
  const std::optional<StoredDocument>& file = found->second;
  if (!file || file->texts.size() >= MAX_CHUNKS || file->kind != document.kind ||
      file->title != document.title)
    return nullptr;
  return &*file;
}

/// Whether the text cuts into chunks of exactly these texts. Compares each chunk as it is cut, keeping none,
/// and stops at the first that differs.
bool cuts_into(std::string_view content, const std::vector<const std::string*>& texts) {
  size_t count = 0;
  bool same = true;
  cut_text(content, [&](std::string_view chunk) {
    same = same && count < texts.size() && chunk == *texts[count];
    ++count;
    return same;
  });
  return same && count == texts.size();
}

bool are_texts(const std::vector<std::string>& chunks, const std::vector<const std::string*>& texts) {
  return std::ranges::equal(chunks, texts, {}, {},
                            [](const std::string* text) -> const std::string& { return *text; });
}

/// The fingerprint of a document's chunk texts, in their order.
template <class Texts, class Text>
std::uint64_t fingerprint_of(const Texts& texts, const Text& text_of) {
  std::string fingerprints;
  fingerprints.reserve(2 * sizeof(std::uint64_t) * texts.size());
  for (const auto& each : texts) {
    const std::string_view text = text_of(each);
    for (const std::uint64_t number : {crypto::fingerprint(text), std::uint64_t{text.size()}})
      fingerprints.append(reinterpret_cast<const char*>(&number), sizeof number);
  }
  return crypto::fingerprint(fingerprints);
}

/// What each office file gave when its text was last taken out, by its path. Taking the text out of a DOCX
/// or XLSX costs many times what reading it does, so a file whose bytes are those of that time, and whose
/// stored chunks are the texts that they gave, is not taken apart again. Kept while the program runs.
class OfficeTexts {
 public:
  bool gave(const std::string& path, std::uint64_t bytes, const std::vector<const std::string*>& texts) {
    const std::lock_guard lock(mutex_);
    const auto found = seen_.find(path);
    return found != seen_.end() && found->second.bytes == bytes &&
           found->second.texts ==
               fingerprint_of(texts, [](const std::string* text) -> const std::string& { return *text; });
  }

  void keep(const std::string& path, std::uint64_t bytes, const std::vector<std::string>& chunks) {
    const Seen seen{bytes,
                    fingerprint_of(chunks, [](const std::string& text) { return std::string_view(text); })};
    const std::lock_guard lock(mutex_);
    seen_.insert_or_assign(path, seen);
  }

 private:
  struct Seen {
    std::uint64_t bytes;
    std::uint64_t texts;
  };
  std::mutex mutex_;
  std::unordered_map<std::string, Seen> seen_;
};

OfficeTexts office_texts;

/// What a file gives.
struct Read {
  /// Without chunks when they are those stored.
  Document document;
  /// The chunks stored for the file, when the file gives just those.
  const StoredDocument* stored = nullptr;
  /// What was read, or what the folder holds when the file could not be read.
  std::uintmax_t bytes = 0;
  /// Why the file gives no text, for the owner to see.
  std::string refusal;
  /// An office file whose text is still to be taken out.
  bool to_take_out = false;

  size_t chunk_count() const { return stored ? stored->texts.size() : document.chunks.size(); }
  bool is_added() const { return chunk_count() > 0; }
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
///
/// The text of an office file is taken out only where `take_out` says so; else such a file comes back
/// `to_take_out`, unless its bytes are those that gave its stored chunks.
Read read_file(const fs::path& root, const Candidate& file, const Stored& stored, bool take_out) {
  Read read;
  // A candidate's name has an extension.
  const std::string_view stem = std::string_view(file.name).substr(0, file.name.rfind('.'));
  Document& document = read.document;
  document = {.file_path = text::lossy(file.path),
              .kind = std::string(file.kind),
              .title = text::is_utf8(stem) ? std::string(stem) : "(이름 없음)"};
  const Result<std::string> content =
      file.folder ? file.folder->read(file.name) : files::read_below(root, file.below);
  if (!content) {
    read.bytes = file.folder ? file.folder->size(file.name) : size_of(file.path);
    read.refusal = fmt::format("읽지 못했습니다: {}", content.error());
    return read;
  }
  read.bytes = content->size();
  const StoredDocument* same = comparable(stored, document);
  if (file.kind == "text") {
    if (same && cuts_into(*content, same->texts)) {
      read.stored = same;
      return read;
    }
    if (!text::is_utf8(*content)) {
      read.refusal = "UTF-8 로 쓴 글이 아닙니다.";
      return read;
    }
    document.chunks = chunk_text(*content);
    return read;
  }
  const std::uint64_t bytes = crypto::fingerprint(*content);
  if (same && office_texts.gave(document.file_path, bytes, same->texts)) {
    read.stored = same;
    return read;
  }
  if (!take_out) {
    read.to_take_out = true;
    return read;
  }
  const Result<std::string> text = office::text_reader_for(file.path)(*content);
  if (!text) {
    read.refusal = text.error();
    return read;
  }
  document.chunks = chunk_text(*text);
  office_texts.keep(document.file_path, bytes, document.chunks);
  if (same && are_texts(document.chunks, same->texts)) {
    read.stored = same;
    document.chunks.clear();
  }
  return read;
}

/// Reads the files in their order, several at a time: reading them, and cutting the plain texts, is most of
/// the work when a folder is indexed again unchanged. The office readers keep to one thread, and read again
/// only the files whose text is to be taken out, so that no more than one of them is held at a time.
std::vector<Read> read_files(const fs::path& root, const std::vector<Candidate>& candidates,
                             const Stored& stored) {
  std::vector<Read> reads(candidates.size());
  std::atomic<size_t> next = 0;
  tasks::in_parallel(workers_for(candidates.size() * THINGS_PER_WORKER / FILES_PER_WORKER), [&](size_t) {
    for (size_t index = next++; index < candidates.size(); index = next++)
      reads[index] = read_file(root, candidates[index], stored, false);
  });
  for (size_t index = 0; index < candidates.size(); ++index) {
    if (reads[index].to_take_out) reads[index] = read_file(root, candidates[index], stored, true);
  }
  return reads;
}

void walk(const std::string& path, std::vector<Candidate>& candidates) {
  size_t held = 0;
  if (Result<files::OpenFolder> root = files::OpenFolder::open(path))
    collect_candidates(std::make_shared<const files::OpenFolder>(std::move(*root)), path, candidates, held);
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

  // The records that `stored` points to belong to its snapshot, which it holds. In a large corpus they are
  // found while the folder is walked; a small one is looked through in less time than a thread takes to
  // start.
  const store::Snapshot snapshot = store::load(store::CORPUS_CHUNKS);
  std::shared_ptr<const Stored> stored = stored_folders.find(snapshot, path);
  std::vector<Candidate> candidates;
  if (stored) {
    walk(path, candidates);
  } else {
    // A failed allocation on the thread would end the program; it is thrown again here.
    std::exception_ptr failure;
    const auto find = [&] {
      try {
        stored = std::make_shared<const Stored>(stored_chunks(snapshot, path));
      } catch (...) {
        failure = std::current_exception();
      }
    };
    {
      const std::jthread finding =
          snapshot.size() >= CHUNKS_WORTH_A_THREAD ? std::jthread(find) : std::jthread();
      walk(path, candidates);
      if (!finding.joinable()) find();
    }
    if (failure) std::rethrow_exception(failure);
    stored_folders.keep(path, stored);
  }

  std::vector<Read> reads = read_files(path, candidates, *stored);
  std::uint64_t bytes = 0;
  size_t added = 0;
  size_t files_as_stored = 0;
  size_t chunks_as_stored = 0;
  // What the answer counts is what was added; each file that gave nothing is named with the reason.
  std::uint64_t added_bytes = 0;
  size_t added_files = 0;
  Json refused = Json::array();
  for (size_t index = 0; index < reads.size(); ++index) {
    const Read& read = reads[index];
    if (read.is_added()) {
      ++added_files;
      added_bytes += read.bytes;
    } else {
      const std::string reason = read.refusal.empty() ? "담긴 글이 없습니다." : read.refusal;
      refused.push_back({{"file", text::lossy(candidates[index].path)}, {"reason", reason}});
    }
  }
  for (const Read& read : reads) {
    bytes += read.bytes;
    added += read.chunk_count();
    if (read.stored) {
      ++files_as_stored;
      chunks_as_stored += read.stored->texts.size();
    }
  }
  const Json details = {{"fileCount", candidates.size()}, {"byteTotal", bytes}};
  const auto answer = [&](const Json& folder) {
    return Json{{"root", path},         {"added", added},     {"files", added_files},
                {"bytes", added_bytes}, {"refused", refused}, {"folder", folder}};
  };
  // Every file as stored, and nothing stored for a file that is gone. Since a folder's chunks are stored file
  // by file in the order of the walk, that is the whole comparison, and the store need not repeat it.
  if (files_as_stored == reads.size() && chunks_as_stored == stored->count) {
    if (const std::optional<Result<Json>> kept = keep_folder(path, details, added, snapshot.records())) {
      if (!*kept) return fail(kept->error());
      return answer(**kept);
    }
  }

  // The chunks of a file as stored are the stored texts, which the records still hold.
  std::vector<Document> documents;
  documents.reserve(reads.size());
  for (Read& read : reads) {
    if (read.stored) {
      for (const std::string* text : read.stored->texts) read.document.chunks.push_back(*text);
    }
    documents.push_back(std::move(read.document));
  }
  const Json folder = TRY(replace_folder(path, details, documents));
  stored_folders.forget();
  retire(std::move(documents), added);
  return answer(folder);
}

}  // namespace corpus
