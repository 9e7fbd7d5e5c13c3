#include "knowledge/graph_overview.h"

#include <map>

#include "base/json.h"
#include "base/text.h"
#include "knowledge/graph_view.h"
#include "knowledge/ranking.h"

namespace graph {
namespace {

constexpr size_t TOP_NODES = 10;

Json top_nodes(const View& graph) {
  const auto degrees = graph.degrees();
  std::vector<corpus::Scored<std::string_view>> ids;
  ids.reserve(degrees.size());
  for (const auto& [id, degree] : degrees) ids.push_back({degree, id});

  Json top = Json::array();
  for (const std::string_view id : corpus::take_top_hits(ids, TOP_NODES)) {
    const Node* node = graph.find(id);
    if (!node) continue;
    top.push_back({{"id", id},
                   {"label", json::member(*node->record, "label")},
                   {"kind", json::member(*node->record, "kind")},
                   {"degree", degrees.at(id)}});
  }
  return top;
}

}  // namespace

Json stats(const ScopeFilter& scope) {
  const View graph(scope);
  std::map<std::string, size_t> by_tag;
  for (const Edge* edge : graph.edges()) ++by_tag[std::string(edge->tag)];
  return {{"nodes", graph.nodes().size()},
          {"edges", graph.edges().size()},
          {"edgesByTag", by_tag},
          {"topNodes", top_nodes(graph)}};
}

store::Records list_nodes(std::string_view search, size_t limit, const ScopeFilter& scope) {
  const std::string query = text::to_lower(text::trim(search));
  const View graph(scope);
  store::Records found;
  for (const Node* node : graph.nodes()) {
    if (found.size() == limit) break;
    if (node->lower_label.contains(query) ||
        text::to_lower(json::text_or(*node->record, "kind")).contains(query)) {
      found.push_back(node->record);
    }
  }
  return found;
}

}  // namespace graph
