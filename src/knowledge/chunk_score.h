// What a chunk is worth for a query. Matching is by bytes after lower-casing, anywhere inside a word.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/json_fwd.h"
#include "knowledge/keywords.h"

namespace corpus {

// Points for each occurrence of a term.
inline constexpr std::uint32_t TERM_IN_TITLE = 2;
inline constexpr std::uint32_t TERM_IN_TEXT = 1;

/// Blanks the punctuation of a query that is in lower case already.
std::string normalize_query(std::string_view lower_query);

struct Query {
  explicit Query(std::string_view typed);

  /// The whole query, normalised and trimmed.
  std::string phrase;
  /// Its words, each also without one trailing particle: 견적서를 finds 견적서.
  keywords::Terms terms;
};

/// Points for holding the whole query. Title and text are in lower case.
std::uint64_t phrase_points(const Query& query, std::string_view title, std::string_view text);

/// Points for each term that holds the whole title, which is in lower case.
std::uint64_t short_title_points(const Query& query, std::string_view title);

/// The chunk as a hit (`id`, `title`, `filePath`, `folderPath`, `kind`, `snippet`, `score`), or none when it
/// scores nothing.
std::optional<Json> score_chunk(const Query& query, const Json& chunk);

}  // namespace corpus
