/*
 * Keeps a word index over the corpus chunks and answers queries from it. `follow` must run first:
 * it numbers each unseen chunk, adds its words and lists the current chunks in `order_`. `best`
 * then tallies points by document number and ranks only the listed ones.
 */
#include "knowledge/chunk_index.h"

#include "base/json.h"
#include "base/text.h"
#include "knowledge/ranking.h"

namespace corpus {

void ChunkIndex::follow(const store::Snapshot& chunks) {
  if (followed_ == chunks) return;
  const size_t known = std::ranges::count_if(
      chunks, [&](const store::Record& chunk) { return numbers_.contains(chunk.get()); });
  // Starts over when fewer than half of the documents are still in use: of 100, 49 known ones
  // cause a rebuild and 50 do not.
  if (known * 2 < documents_.size()) *this = ChunkIndex();

  order_.clear();
  for (const store::Record& chunk : chunks) order_.push_back(number_of(chunk));
  followed_ = chunks;
}

std::uint32_t ChunkIndex::number_of(const store::Record& chunk) {
  // The record's address is its identity. The document holds the record, so the address is not
  // reused and `stored` stays valid.
  const auto [entry, is_new] = numbers_.try_emplace(chunk.get(), documents_.size());
  const std::uint32_t number = entry->second;
  if (!is_new) return number;

  Document& document = documents_.emplace_back();
  document.chunk = chunk;
  document.title = text::to_lower(json::text_or(*chunk, "title"));
  document.stored = json::text_or(*chunk, "text");
  if (std::string lower = text::to_lower(document.stored); lower != document.stored)
    document.lowered = std::move(lower);
  words_.add(number, document.title, TERM_IN_TITLE);
  words_.add(number, document.text(), TERM_IN_TEXT);
  return number;
}

store::Records ChunkIndex::best(const Query& query, size_t limit) const {
  struct Tally {
    std::uint64_t points = 0;
    /// How many terms were found before the first that was not.
    size_t leading_terms = 0;
  };
  std::vector<Tally> tallies(documents_.size());
  size_t longest_term = 0;
  for (size_t term = 0; term < query.terms.size(); ++term) {
    longest_term = std::max(longest_term, query.terms[term].size());
    words_.for_each_match(query.terms[term], [&](std::uint32_t number, size_t points) {
      tallies[number].points += points;
      // Counts a term once, and only when all before it matched: a chunk with terms 0 and 2 stays
      // at 1.
      if (tallies[number].leading_terms == term) ++tallies[number].leading_terms;
    });
  }

  std::vector<Scored<std::uint32_t>> hits;
  for (const std::uint32_t number : order_) {
    const Document& document = documents_[number];
    std::uint64_t score = tallies[number].points;
    // Every term is a part of the phrase, so only a chunk with all of them can hold it.
    if (tallies[number].leading_terms == query.terms.size())
      score += phrase_points(query, document.title, document.text());
    // A term can hold only a title no longer than itself, so longer titles skip the check.
    if (document.title.size() <= longest_term) score += short_title_points(query, document.title);
    if (score > 0) hits.push_back({score, number});
  }

  store::Records chunks;
  for (const std::uint32_t number : take_top_hits(hits, limit)) chunks.push_back(documents_[number].chunk);
  return chunks;
}

}  // namespace corpus
