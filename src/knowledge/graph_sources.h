// What a graph build reads: the corpus, and the company's own records written out as texts.
//
// The wording of those texts is frozen, oddities such as "공급가: null" included. Their hashes are stored,
// and a change would send every record to the LLM again.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace graph {

// The names under which the records are chosen beside the corpus's folders.
inline constexpr const char* CUSTOMERS_FOLDER = "__customers__";
inline constexpr const char* QUOTATIONS_FOLDER = "__quotations__";
inline constexpr const char* ITEMS_FOLDER = "__items__";
inline constexpr const char* TERMS_FOLDER = "__terms__";

// The id of a record's chunk is one of these, followed by the record's id.
inline constexpr std::string_view CUSTOMER_CHUNK = "synth-customer-";
inline constexpr std::string_view QUOTATION_CHUNK = "synth-quotation-";
inline constexpr std::string_view ITEM_CHUNK = "synth-item-";
inline constexpr std::string_view TERM_CHUNK = "synth-term-";

struct SourceChunk {
  std::string id;
  std::optional<std::string> folder_path;
  std::optional<std::string> title;
  std::string text;
};

using SourceChunks = std::vector<SourceChunk>;

// One chunk for each record that is not in the trash and, quotations apart, has a name.
SourceChunks customer_sources();
SourceChunks quotation_sources();
SourceChunks item_sources();
SourceChunks term_sources();

/// The chunks of these folders, or of all when the list is empty: first the corpus, then the records in the
/// order above.
SourceChunks gather_sources(const std::vector<std::string>& folder_paths);

}  // namespace graph
