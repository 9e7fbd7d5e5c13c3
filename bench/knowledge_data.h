// Korean documents and a knowledge graph of realistic shape, the same in every run.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/json.h"

namespace bench {

/// The word of that rank in a made-up vocabulary: two or three Hangul syllables.
std::string korean_word(size_t rank);

/// Running text in which, as in a real language, a few words are everywhere and most are rare.
class Prose {
 public:
  /// A rank below `count`, with a chance that falls as one over the rank.
  size_t rank(size_t count);

  /// Words, particles and punctuation, of about that many bytes.
  std::string paragraph(size_t bytes);

 private:
  std::mt19937 random_{1};
};

/// Fills the folder with files of twenty chunks each, and returns all their text.
std::string write_documents(const fs::path& folder, size_t files);

/// An extraction answer of twelve keywords, of which ten are new to the `number`th answer, and twenty
/// relations: about as much as fits into one answer.
Json extraction_answer(size_t number);

/// Labelled with the vocabulary's first words, and spread over the internal, the public and customers'
/// scopes.
std::vector<Json> graph_nodes(size_t count);
std::vector<Json> graph_edges(size_t count, size_t node_count);

}  // namespace bench
