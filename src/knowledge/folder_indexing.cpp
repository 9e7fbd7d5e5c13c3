#include "knowledge/folder_indexing.h"

#include <algorithm>

#include "base/files.h"
#include "base/json.h"
#include "base/text.h"
#include "knowledge/corpus.h"
#include "office/document_text.h"

namespace corpus {
namespace {

struct Candidate {
  fs::path path;
  /// The same, below the folder that was named.
  fs::path below;
  std::string_view kind;
  /// As the listing found it: a link swapped in since would tell the size of another file.
  std::uintmax_t bytes = 0;
};

/// Empty when the folder cannot be read.
std::vector<fs::directory_entry> entries_of(const fs::path& folder) {
  std::vector<fs::directory_entry> entries;
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
    entries.push_back(*entry);
  return entries;
}

void collect_candidates(const fs::path& root, const fs::path& below, std::vector<Candidate>& candidates) {
  for (const fs::directory_entry& entry : entries_of(below.empty() ? root : root / below)) {
    std::error_code ignored;
    if (entry.is_symlink(ignored)) continue;
    const fs::path name = entry.path().filename();
    if (entry.is_directory(ignored)) {
      collect_candidates(root, below / name, candidates);
    } else if (const std::string extension = name.extension(); !extension.empty()) {
      if (const auto kind = file_kind(extension.substr(1))) {
        const std::uintmax_t bytes = entry.file_size(ignored);
        candidates.push_back({entry.path(), below / name, *kind, ignored ? 0 : bytes});
      }
    }
  }
}

/// The folder may be shared, and whoever writes to it could swap a listed file or folder for a link to any
/// document of the user's: the files are read without following one.
Result<std::string> read_text(const fs::path& root, const Candidate& file) {
  std::string content = TRY(files::read_below(root, file.below));
  if (file.kind != "text") return office::text_reader_for(file.path)(content);
  if (!text::is_utf8(content)) return fail("not UTF-8");
  return content;
}

std::vector<Json> chunks_of(const fs::path& root, const Candidate& file) {
  const Result<std::string> document = read_text(root, file);
  if (!document) return {};
  const std::string stem = file.path.stem();
  return chunk_records({{"filePath", files::display(file.path)}, {"kind", file.kind}},
                       text::is_utf8(stem) ? stem : "(이름 없음)", *document);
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

  std::vector<Candidate> candidates;
  collect_candidates(path, {}, candidates);

  std::uint64_t bytes = 0;
  std::vector<Json> chunks;
  for (const Candidate& file : candidates) {
    bytes += file.bytes;
    std::ranges::move(chunks_of(path, file), std::back_inserter(chunks));
  }

  const size_t added = chunks.size();
  const Json folder =
      TRY(replace_folder(path, {{"fileCount", candidates.size()}, {"byteTotal", bytes}}, std::move(chunks)));
  return Json{
      {"root", path}, {"added", added}, {"files", candidates.size()}, {"bytes", bytes}, {"folder", folder}};
}

}  // namespace corpus
