// Counting a term in thousands of documents without reading them.
//
// A term may occur anywhere inside a word (견적 in 가견적서를), but it holds no ASCII blank or punctuation
// and so never spans two. The index therefore lists, for each distinct word, the documents that hold it, and
// for each pair of neighbouring characters, the words that hold it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "knowledge/keywords.h"

namespace corpus {

class WordIndex {
 public:
  WordIndex();

  /// Each occurrence in `text` will count `weight` times for the document.
  void add(std::uint32_t document, std::string_view text, std::uint32_t weight);

  /// Calls `visit(document, weighted occurrences)` for the documents that hold the term, some of them more
  /// than once. The term is alphanumeric and at least two characters long.
  template <class Visitor>
  void for_each_match(std::string_view term, Visitor visit) const {
    for (const std::uint32_t candidate : candidates_for(term)) {
      const Word& word = words_[candidate];
      const size_t occurrences = keywords::count(word.spelling, term);
      if (occurrences == 0) continue;
      for (const Posting& posting : word.postings) visit(posting.document, occurrences * posting.weight);
    }
  }

 private:
  struct Posting {
    std::uint32_t document;
    std::uint32_t weight;
  };
  struct Word {
    std::string spelling;
    std::vector<Posting> postings;
  };
  using WordNumbers = std::vector<std::uint32_t>;

  Word& word_spelled(std::string_view spelling);
  std::uint32_t& slot_of(std::string_view spelling);
  void grow_slots();

  /// The words that may hold the term: those with its rarest pair of characters.
  const WordNumbers& candidates_for(std::string_view term) const;

  std::vector<Word> words_;
  /// A hash table with open addressing, at most half full: a word's number plus one, or zero.
  WordNumbers slots_;
  /// By a hash of the pair; a collision only adds candidates.
  std::vector<WordNumbers> words_by_pair_;
};

}  // namespace corpus
