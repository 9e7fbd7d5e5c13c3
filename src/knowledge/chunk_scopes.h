// To which scopes the knowledge in a chunk belongs.
#pragma once

#include "knowledge/graph_rules.h"
#include "knowledge/graph_sources.h"

namespace graph {

/// The customers as texts speak of them, trashed ones included.
struct CustomerNames {
  std::string scope;
  /// The name and the aliases in lower case, without those that are too short to mean anything.
  std::vector<std::string> names;
};

std::vector<CustomerNames> load_customer_names();

/// "public" for a folder whose label begins with 📖 or 🌐, else "internal"; then the customer whose record or
/// quotation the chunk is; then every customer that it mentions.
Scopes chunk_scopes(const SourceChunk& chunk, const std::vector<CustomerNames>& customers);

/// Removes the chunks that do not belong to the scope.
void build_chunk_scope_filter(SourceChunks& chunks, const ScopeFilter& scope);

}  // namespace graph
