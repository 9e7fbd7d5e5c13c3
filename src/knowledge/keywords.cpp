/*
 * Cuts a query into search terms and finds or counts them in a text. The terms own their
 * characters, while stripping an ending gives a view into the word it was given.
 */
#include "knowledge/keywords.h"

#include <algorithm>
#include <cstring>

#include "base/text.h"

namespace keywords {

std::string blank_punctuation(std::string_view text) {
  std::string blanked;
  // `next_char` moves `at` forward, so the loop has no step of its own.
  for (size_t at = 0; at < text.size();) {
    const char32_t character = text::next_char(text, at);
    const bool kept = text::is_alphanumeric(character) || text::is_space(character);
    text::append_char(blanked, kept ? character : U' ');
  }
  return blanked;
}

// Takes off one ending at most, the first in list order, so longer endings must come before
// shorter ones that they end in.
std::string_view strip_ending(std::string_view word, std::span<const std::string_view> endings) {
  for (const std::string_view ending : endings) {
    if (word.size() > ending.size() && word.ends_with(ending))
      return word.substr(0, word.size() - ending.size());
  }
  return word;
}

Terms terms_of(std::string_view query, Stemmer stem) {
  Terms terms;
  for (const std::string_view word : text::words(query)) {
    // Most stems can equal their word; sorting brings such doubles together for `unique`.
    for (const std::string_view term : {word, stem(word)}) {
      if (text::char_count(term) >= MIN_CHARS) terms.emplace_back(term);
    }
  }
  std::ranges::sort(terms);
  terms.erase(std::ranges::unique(terms).begin(), terms.end());
  return terms;
}

size_t find(std::string_view text, std::string_view wanted, size_t from) {
  constexpr size_t WORTH_A_SKIP_TABLE = 64;
  // This also catches a `from` beyond the end, for which the subtraction below would wrap around.
  if (text.size() < from + WORTH_A_SKIP_TABLE || wanted.empty()) return text.find(wanted, from);
  const void* found = memmem(text.data() + from, text.size() - from, wanted.data(), wanted.size());
  return found ? static_cast<const char*>(found) - text.data() : std::string_view::npos;
}

size_t count(std::string_view text, std::string_view term) {
  size_t found = 0;
  // Steps over each whole match, so "aa" is found twice in "aaaa". An empty term would never move
  // on.
  for (size_t at = find(text, term); at != text.npos; at = find(text, term, at + term.size())) ++found;
  return found;
}

}  // namespace keywords
