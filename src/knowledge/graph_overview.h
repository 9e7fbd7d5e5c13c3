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
Json list_nodes(std::string_view search, size_t limit, const ScopeFilter& scope);

/// What one view of the map draws: the keywords that match, the best connected first.
struct MapRequest {
  /// Held by the label or the kind, in any letter case; the empty text matches every keyword.
  std::string search;
  /// The kinds to show, in lower case; none shows every kind.
  std::optional<std::vector<std::string>> kinds;
  size_t offset = 0;
  size_t limit = 0;
  ScopeFilter scope;
};

/// One page of the keywords that match, as `nodes` (`id`, `label`, `kind`, `degree`: its facts in the scope),
/// and as `edges` the facts among them, each once with the `count` of edges that state it. `total` is the
/// number that match; `kinds` counts by kind those that match the search, whatever kinds are asked for;
/// `nodesInScope` and `relationsInScope` say what the scope holds.
Json map_view(const MapRequest& request);

}  // namespace graph
