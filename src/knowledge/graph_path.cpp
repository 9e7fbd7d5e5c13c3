#include "knowledge/graph_path.h"

#include <algorithm>

#include "base/json.h"
#include "knowledge/graph_view.h"

namespace graph {
namespace {

/// A position in the view's list of nodes.
using Vertex = size_t;
using Vertices = std::unordered_map<std::string_view, Vertex>;
using Links = std::vector<std::vector<Vertex>>;

std::optional<std::string_view> find_node_by_label(const Nodes& nodes, std::string_view keyword) {
  const std::string key = normalize_label(keyword);
  const auto found = std::ranges::find_if(nodes, [&](const Node* node) { return node->key == key; });
  return found == nodes.end() ? std::nullopt : (*found)->id;
}

/// Of two nodes with one id the later counts.
Vertices vertices_by_id(const Nodes& nodes) {
  Vertices vertices(nodes.size());
  for (Vertex vertex = 0; vertex < nodes.size(); ++vertex) {
    if (nodes[vertex]->id) vertices[*nodes[vertex]->id] = vertex;
  }
  return vertices;
}

Links links_of(const View& graph, const Vertices& vertices) {
  Links links(graph.nodes().size());
  for (const Edge* edge : graph.edges()) {
    if (!edge->source_id || !edge->target_id || !edge->relation) continue;
    const auto source = vertices.find(*edge->source_id);
    const auto target = vertices.find(*edge->target_id);
    if (source == vertices.end() || target == vertices.end()) continue;
    links[source->second].push_back(target->second);
    links[target->second].push_back(source->second);
  }
  return links;
}

/// The vertices from `start` to `goal`, found breadth first; none when nothing joins the two.
std::vector<Vertex> walk(const Links& links, Vertex start, Vertex goal) {
  constexpr Vertex UNREACHED = -1;
  std::vector<Vertex> came_from(links.size(), UNREACHED);
  came_from[start] = start;
  std::vector<Vertex> queue = {start};
  for (size_t next = 0; came_from[goal] == UNREACHED; ++next) {
    if (next == queue.size()) return {};
    const Vertex current = queue[next];
    for (const Vertex neighbour : links[current]) {
      if (came_from[neighbour] != UNREACHED) continue;
      came_from[neighbour] = current;
      queue.push_back(neighbour);
    }
  }

  std::vector<Vertex> path = {goal};
  while (path.back() != start) path.push_back(came_from[path.back()]);
  std::ranges::reverse(path);
  return path;
}

}  // namespace

Result<Json> shortest_path(const std::string& source, const std::string& target, const ScopeFilter& scope) {
  const View graph(scope);
  const auto source_id = find_node_by_label(graph.nodes(), source);
  if (!source_id) return fail("소스 키워드 없음: {}", source);
  const auto target_id = find_node_by_label(graph.nodes(), target);
  if (!target_id) return fail("타겟 키워드 없음: {}", target);

  const Vertices vertices = vertices_by_id(graph.nodes());
  const std::vector<Vertex> path =
      walk(links_of(graph, vertices), vertices.at(*source_id), vertices.at(*target_id));
  if (path.empty()) return Json{{"found", false}, {"source", source}, {"target", target}};

  Json nodes = Json::array();
  for (const Vertex vertex : path) nodes.push_back(*graph.nodes()[vertex]->record);
  return Json{{"found", true}, {"length", path.size() - 1}, {"nodes", std::move(nodes)}};
}

}  // namespace graph
