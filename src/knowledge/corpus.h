// The corpus: the company's documents as searchable chunks of text.
//
// A folder on disk, or an imported text, is one record of corpusFolders and any number of corpusChunks, tied
// together by its path or label. Adding the same path again replaces it whole; when that fails, the corpus is
// as it was. A chunk that comes again in the same file, at the same position and with the same text, keeps
// its id, by which the knowledge graph knows that it has read it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/json_fwd.h"
#include "base/result.h"

namespace corpus {

/// Stores a text as a folder of its own under the trimmed label. Answers `added`, `label` and `folder`.
Result<Json> import_text(std::string_view label, std::string_view title, std::string_view content,
                         std::string_view source);

/// One record for each chunk of the document: the members of `shared`, the `text`, and a `title` that is
/// numbered when there are several.
std::vector<Json> chunk_records(const Json& shared, std::string_view title, std::string_view document);

/// Puts the chunks, and a folder record with the members of `details`, in place of all that `path` had.
/// Answers the folder record as stored.
Result<Json> replace_folder(std::string_view path, Json details, std::vector<Json> chunks);

/// `folders`, `files`, `totalBytes` and `byKind`.
Json stats();

// These two answer how many `folders` and `chunks` they removed.
Result<Json> remove_folder(std::string_view path);
Result<Json> clear();

}  // namespace corpus
