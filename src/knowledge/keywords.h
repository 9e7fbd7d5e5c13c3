// How a request is cut into search terms and looked for in a text; common to the corpus and the graph.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace keywords {

/// Shorter words match nearly everything, so they never count as terms.
inline constexpr size_t MIN_CHARS = 2;

using Terms = std::vector<std::string>;
using Stemmer = std::string_view (*)(std::string_view word);

/// One blank in place of each character that is neither alphanumeric nor white space.
std::string blank_punctuation(std::string_view text);

/// The word without the first of the endings that it has and is longer than.
std::string_view strip_ending(std::string_view word, std::span<const std::string_view> endings);

/// The query's words and their stems that are long enough, sorted and each once.
Terms terms_of(std::string_view query, Stemmer stem);

/// As `string_view::find`, but several times faster on long Hangul text, whose first bytes are all alike.
size_t find(std::string_view text, std::string_view wanted, size_t from = 0);

inline bool contains(std::string_view text, std::string_view wanted) {
  return find(text, wanted) != std::string_view::npos;
}

/// The occurrences that do not overlap. `term` must not be empty.
size_t count(std::string_view text, std::string_view term);

}  // namespace keywords
