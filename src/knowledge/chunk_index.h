// Ranks the whole corpus as `score_chunk` would, without reading it again for each query.
#pragma once

#include <optional>
#include <unordered_map>

#include "knowledge/chunk_score.h"
#include "knowledge/word_index.h"
#include "store/store.h"

namespace corpus {

/// For one thread at a time.
class ChunkIndex {
 public:
  /// Brings the index up to date, reading only the chunks that it has not seen.
  void follow(const store::Snapshot& chunks);

  /// At most `limit` chunks that score, best first; equal ones in their stored order.
  store::Records best(const Query& query, size_t limit) const;

 private:
  /// A chunk with its title and text in lower case.
  struct Document {
    store::Record chunk;
    std::string title;
    /// None when the stored text is in lower case already.
    std::optional<std::string> lowered;
    std::string_view stored;

    std::string_view text() const { return lowered ? *lowered : stored; }
  };

  std::uint32_t number_of(const store::Record& chunk);

  std::optional<store::Snapshot> followed_;
  /// Removed chunks stay here, unlisted in `order_`, until they outnumber the others.
  std::vector<Document> documents_;
  std::unordered_map<const Json*, std::uint32_t> numbers_;
  /// The followed snapshot as document numbers.
  std::vector<std::uint32_t> order_;
  WordIndex words_;
};

}  // namespace corpus
