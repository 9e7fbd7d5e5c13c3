/*
 * Turns the index of one scope into JSON for display: totals, a plain list of nodes, and a page of
 * matching keywords with the facts between them. Each public function asks `scope_index` once and
 * hands the result to its helpers, so the numbers in one answer describe the same state of the
 * graph. Search text is trimmed and put in lower case once on entry, because the helpers compare
 * it with lower-case labels.
 */
#include "knowledge/graph_overview.h"

#include <unordered_set>

#include "base/json.h"
#include "base/text.h"
#include "knowledge/graph_index.h"
#include "knowledge/keywords.h"
#include "knowledge/ranking.h"

namespace graph {
namespace {

constexpr size_t TOP_NODES = 10;

Json described(const ScopeIndex& index, const Node& node) {
  Json described = json::pick(node.value(), {"id", "label", "kind"});
  described["degree"] = index.degree(node);
  return described;
}

Json top_nodes(const ScopeIndex& index) {
  const View& graph = index.view();
  std::vector<corpus::Scored<size_t>> ids;
  for (size_t id = 0; id < graph.ids(); ++id) {
    // Ids that no fact touches are left out before ranking, so a graph without edges has no top
    // nodes.
    if (const std::uint64_t degree = index.degree_of_id(id); degree > 0) ids.push_back({degree, id});
  }
  Json top = Json::array();
  for (const size_t id : corpus::take_top_hits(ids, TOP_NODES)) {
    // The cut to ten has already been made, so an id without a node shortens the list and is not
    // replaced.
    if (const Node* node = graph.node_of(id)) top.push_back(described(index, *node));
  }
  return top;
}

/// Whether the node's label or kind holds the query, which is in lower case.
bool matches(const ScopeIndex& index, const Node& node, std::string_view query) {
  return query.empty() || keywords::contains(node.lower_label, query) ||
         keywords::contains(index.kind_of(node), query);
}

/// The facts among the nodes, each once, in the order of the nodes and of their facts.
Json facts_among(const ScopeIndex& index, const Nodes& nodes) {
  const View& graph = index.view();
  std::unordered_set<size_t> shown;
  for (const Node* node : nodes) {
    if (const auto id = graph.id_number(*node)) shown.insert(*id);
  }
  Json edges = Json::array();
  std::unordered_set<const Relation*> taken;
  for (const Node* node : nodes) {
    for (const Touch& touch : index.touching(*node)) {
      const Edge& edge = *touch.relation->edge;
      // A fact between two shown nodes turns up at both ends; taking it only where it goes out
      // lists it under its source. The target's id is tested before its number is looked up.
      if (!touch.outgoing || !edge.target_id || !shown.contains(graph.target_number(edge))) continue;
      if (!taken.insert(touch.relation).second) continue;
      edges.push_back({{"sourceId", *edge.source_id},
                       {"targetId", *edge.target_id},
                       {"relation", json::or_null(edge.relation)},
                       {"tag", edge.tag},
                       {"count", touch.relation->count}});
    }
  }
  return edges;
}

}  // namespace

Json stats(const ScopeFilter& scope) {
  const auto index = scope_index(scope);
  return {{"nodes", index->view().nodes().size()},
          {"edges", index->view().edges().size()},
          {"edgesByTag", index->edges_by_tag()},
          {"topNodes", top_nodes(*index)}};
}

Json list_nodes(std::string_view search, size_t limit, const ScopeFilter& scope) {
  const std::string query = text::to_lower(text::trim(search));
  const auto index = scope_index(scope);
  Nodes found;
  for (const Node* node : index->view().nodes()) {
    // Testing before the push makes a limit of 0 give an empty list.
    if (found.size() == limit) break;
    if (matches(*index, *node, query)) found.push_back(node);
  }
  return values_of(found);
}

Json map_view(const MapRequest& request) {
  const std::string query = text::to_lower(text::trim(request.search));
  const auto index = scope_index(request.scope);
  const std::vector<std::string>& kinds = index->kind_names();
  // The few kinds are tried once; each node is then looked at by its label alone.
  std::vector<bool> kind_matches;
  std::vector<bool> kind_shown;
  for (const std::string& kind : kinds) {
    kind_matches.push_back(query.empty() || keywords::contains(kind, query));
    // An absent list shows every kind, while a list that is present but empty shows none.
    kind_shown.push_back(!request.kinds || std::ranges::find(*request.kinds, kind) != request.kinds->end());
  }

  std::vector<size_t> counts(kinds.size());
  Nodes page;
  size_t total = 0;
  for (size_t place = 0; place < index->ranked().size(); ++place) {
    const Node* node = index->ranked()[place];
    const std::uint16_t kind = index->ranked_kind(place);
    if (!kind_matches[kind] && !keywords::contains(node->lower_label, query)) continue;
    // Counted before the filter on shown kinds, so a kind that is switched off still reports its
    // matches.
    ++counts[kind];
    if (!kind_shown[kind]) continue;
    // `total` is this node's place among the matches until it is raised below. With offset 20 and
    // limit 10, places 20 to 29 go on the page, and the loop runs on to count the rest.
    if (total >= request.offset && page.size() < request.limit) page.push_back(node);
    ++total;
  }

  Json counted = Json::object();
  for (size_t kind = 0; kind < kinds.size(); ++kind) {
    if (counts[kind] > 0) counted[kinds[kind]] = counts[kind];
  }
  Json nodes = Json::array();
  for (const Node* node : page) nodes.push_back(described(*index, *node));
  return {{"nodes", std::move(nodes)},
          {"edges", facts_among(*index, page)},
          {"total", total},
          {"offset", request.offset},
          {"kinds", std::move(counted)},
          {"nodesInScope", index->view().nodes().size()},
          {"relationsInScope", index->relations().size()}};
}

}  // namespace graph
