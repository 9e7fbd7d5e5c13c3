// The corpus: the company's documents as searchable chunks of text.
//
// A folder on disk, or an imported text, is one record of corpusFolders and any number of corpusChunks, tied
// together by its path or label. Adding the same path again replaces it whole; when that fails, the corpus is
// as it was. A chunk that comes again in the same file, at the same position and with the same text, keeps
// its id, by which the knowledge graph knows that it has read it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_fwd.h"
#include "base/result.h"
#include "store/store.h"

namespace corpus {

/// Stores a text as a folder of its own under the trimmed label. Answers `added`, `label` and `folder`.
Result<Json> import_text(std::string_view label, std::string_view title, std::string_view content,
                         std::string_view source);

/// One document cut into chunks. Each becomes a record with the document's `filePath`, `kind` and `source`
/// (when it has one), its `text`, and the `title`, numbered when there are several.
struct Document {
  std::string file_path;
  std::string kind;
  std::optional<std::string> source;
  std::string title;
  std::vector<std::string> chunks;
};

/// Puts the documents' chunks, and a folder record with the members of `details`, in place of all that `path`
/// had. Chunks that come out exactly as they are stored are left as they are. Answers the folder record as
/// stored.
///
/// `compared` is for a caller that has found the documents to be the chunks of this collection as it stood
/// then: while it still stands so, they are not compared again.
Result<Json> replace_folder(std::string_view path, Json details, const std::vector<Document>& documents,
                            const store::Records* compared = nullptr);

/// Whether the record is chunk `index` of the document, as `replace_folder` would store it.
bool is_chunk_of(const Json& record, const Document& document, size_t index);

/// `folders`, `files`, `totalBytes` and `byKind`.
Json stats();

// These two answer how many `folders` and `chunks` they removed.
Result<Json> remove_folder(std::string_view path);
Result<Json> clear();

}  // namespace corpus
