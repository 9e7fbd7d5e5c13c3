// Keyword search over the corpus. Any thread may search, and searching never fails.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/json_fwd.h"

namespace corpus {

/// An array of at most `limit` hits, best first, each with `id`, `title`, `filePath`, `folderPath`, `kind`,
/// `snippet` and `score`.
Json search(std::string_view query, size_t limit);

/// The best hits as a section of a prompt, or none when there is no hit.
std::optional<std::string> format_search_context(std::string_view request, size_t limit);

}  // namespace corpus
