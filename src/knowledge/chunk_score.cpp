/*
 * Turns a typed query into a phrase and terms, and scores one chunk for it. `score_chunk` adds
 * points for the phrase, for each occurrence of a term and for titles that lie inside a term, then
 * cuts a snippet. The scoring helpers expect text that is lowered already, while the snippet is
 * cut from the stored text.
 */
#include "knowledge/chunk_score.h"

#include <algorithm>

#include "base/json.h"
#include "base/text.h"

namespace corpus {
namespace {

constexpr std::uint64_t PHRASE_IN_TITLE = 10;
constexpr std::uint64_t PHRASE_IN_TEXT = 5;
constexpr std::uint64_t TITLE_IN_TERM = 3;

/// Bytes from a match on, or characters from the start when only the title matched.
constexpr size_t SNIPPET_LENGTH = 200;

// The first that fits is taken, so the longer ones come first.
constexpr std::string_view PARTICLES[] = {"으로는", "에서는", "에서도", "에서만", "으로", "에게", "에서",
                                          "까지",   "부터",   "이나",   "거나",   "라고", "하고", "와는",
                                          "과는",   "은",     "는",     "이",     "가",   "을",   "를",
                                          "의",     "에",     "도",     "만",     "와",   "과",   "랑"};

std::string_view stem_of(std::string_view word) {
  return keywords::strip_ending(word, PARTICLES);
}

/// Lower-casing can change a text's length, so `at` may lie inside a character of `stored`, or beyond its
/// end.
std::string_view window_at(std::string_view stored, size_t at) {
  // In UTF-8, the bytes after the first of a character have the form 10xxxxxx.
  const auto inside_char = [&](size_t byte) { return (stored[byte] & 0xC0) == 0x80; };
  // `stored` must not be empty, or the subtraction wraps around.
  size_t start = std::min(at, stored.size() - 1);
  while (start > 0 && inside_char(start)) --start;
  // Counted from `at`, not from `start`: a match at byte 10 inside a character that begins at 8
  // gives bytes 8 to 210, or further to the end of a character.
  size_t end = at + SNIPPET_LENGTH;
  while (end < stored.size() && inside_char(end)) ++end;
  return stored.substr(start, end - start);
}

std::string_view snippet_of(const Query& query, std::string_view stored, std::string_view lower) {
  // Goes by the order of the terms, so the snippet may not show the earliest match in the text.
  for (const std::string& term : query.terms) {
    if (const size_t at = keywords::find(lower, term); at != lower.npos) return window_at(stored, at);
  }
  return text::first_chars(stored, SNIPPET_LENGTH);
}

}  // namespace

std::string normalize_query(std::string_view lower_query) {
  return keywords::blank_punctuation(lower_query);
}

Query::Query(std::string_view typed)
    : phrase(text::trim(normalize_query(text::to_lower(typed)))),
      terms(keywords::terms_of(phrase, stem_of)) {}

std::uint64_t phrase_points(const Query& query, std::string_view title, std::string_view text) {
  return (keywords::contains(title, query.phrase) ? PHRASE_IN_TITLE : 0) +
         (keywords::contains(text, query.phrase) ? PHRASE_IN_TEXT : 0);
}

std::uint64_t short_title_points(const Query& query, std::string_view title) {
  // Every term contains the empty text, so an untitled chunk would otherwise gain 3 points for
  // each.
  if (title.empty()) return 0;
  return TITLE_IN_TERM *
         std::ranges::count_if(query.terms, [&](std::string_view term) { return term.contains(title); });
}

std::optional<Json> score_chunk(const Query& query, const Json& chunk) {
  const std::string_view stored = json::text_or(chunk, "text");
  const std::string title = text::to_lower(json::text_or(chunk, "title"));
  const std::string body = text::to_lower(stored);

  // For the query "cat", the title "cat" and the text "cat cat", the phrase gives 10 + 5, the
  // short title 3 and the occurrences 2 + 2, in all 22.
  std::uint64_t score = phrase_points(query, title, body) + short_title_points(query, title);
  for (const std::string& term : query.terms) {
    score += TERM_IN_TITLE * keywords::count(title, term) + TERM_IN_TEXT * keywords::count(body, term);
  }
  if (score == 0) return std::nullopt;

  Json hit = json::pick(chunk, {"id", "title", "filePath", "folderPath", "kind"});
  hit["snippet"] = snippet_of(query, stored, body);
  hit["score"] = score;
  return hit;
}

}  // namespace corpus
