// The knowledge graph at a glance.
#pragma once

#include "knowledge/graph_rules.h"
#include "store/store.h"

namespace graph {

/// The numbers of `nodes` and `edges`, `edgesByTag`, and as `topNodes` the ten best-connected keywords (`id`,
/// `label`, `kind`, `degree`). An id that edges name but no node of the scope has takes up one of the ten
/// places.
Json stats(const ScopeFilter& scope);

/// The first `limit` nodes whose label or kind holds the search text, in any letter case.
store::Records list_nodes(std::string_view search, size_t limit, const ScopeFilter& scope);

}  // namespace graph
