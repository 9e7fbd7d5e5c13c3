// Taking a folder of documents into the corpus.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/json_fwd.h"
#include "base/result.h"

namespace corpus {

/// "text", "xlsx" or "docx" for an extension without its dot, in any letter case; none for other files.
std::optional<std::string_view> file_kind(std::string_view extension);

/// Indexes every supported file below the folder, following no link inside it. Answers `root`, `added` (the
/// chunks), `files` and `bytes` (of the files that gave text), `refused` ({file, reason} for each file that
/// gave none: unreadable, refused by its reader, not UTF-8, or empty) and `folder`.
Result<Json> index_folder(const std::string& path);

}  // namespace corpus
