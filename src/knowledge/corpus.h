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

/// Where an imported text comes from, such as a page's address or a pack's tag, kept as the folder's
/// `origin`. An empty `id` leaves the label as the text's identity.
struct Origin {
  std::string_view id;
  /// Follows the label, in brackets, while a text from elsewhere holds the label: the address, the pack id.
  std::string_view aside;
};

/// Stores a text as a folder of its own under the trimmed label. With an origin it takes the place only of
/// the text from the same origin, whatever its label was, and keeps a text from elsewhere with the same label
/// beside it. Answers `added`, `label` (as stored) and `folder`.
Result<Json> import_text(std::string_view label, std::string_view title, std::string_view content,
                         std::string_view source, const Origin& origin = {});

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
Result<Json> replace_folder(std::string_view path, Json details, const std::vector<Document>& documents);

/// For a caller that has found a folder's documents to be exactly the chunks of this collection as it stood
/// then: while it still stands so, puts the folder record in place as `replace_folder` would, and writes no
/// chunk. None once the collection has changed, and then nothing is done.
std::optional<Result<Json>> keep_folder(std::string_view path, Json details, size_t chunk_count,
                                        const store::Records& compared);

/// Whether the record is chunk `index` of the document, as `replace_folder` would store it.
bool is_chunk_of(const Json& record, const Document& document, size_t index);

/// The stored chunks of one file, taken apart so that a document can be compared with them by its texts.
struct StoredDocument {
  std::string_view kind;
  /// The document's `title`, without the numbers.
  std::string_view title;
  /// Each chunk's text, in their order.
  std::vector<const std::string*> texts;
};

/// The records that the store holds for one file of an indexed folder, in their order, taken apart: a
/// document without a source is as stored (`is_chunk_of` holds for each record) exactly when it has this kind
/// and title, and as many chunks with these texts. None when no document would be stored so.
std::optional<StoredDocument> stored_document(const std::vector<const Json*>& records);

/// `folders`, `files`, `totalBytes` and `byKind`.
Json stats();

/// At a start, before anyone reads the corpus: where a change of folders and chunks was cut short by a crash,
/// takes away the chunks that no folder holds and the folders whose chunks are gone, so that each folder is
/// there with its chunks or not at all. Does nothing after any other end.
Result<> mend_interrupted_change();

/// What a removal took away: the counts as `folders` and `chunks`, and the ids of the chunks, whose facts the
/// knowledge graph then forgets.
struct Removed {
  Json counts;
  std::vector<std::string> chunk_ids;
};

Result<Removed> remove_folder(std::string_view path);

/// Every text imported from that origin, and every text without an origin whose `source` is one of these:
/// what an earlier version imported, and what was taken from the same place a part at a time.
Result<Removed> remove_origin(std::string_view origin, const std::vector<std::string>& sources);

/// Answers how many `folders` and `chunks` it removed.
Result<Json> clear();

}  // namespace corpus
