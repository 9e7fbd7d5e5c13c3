/*
 * Finds a shortest chain of edges between two keywords of a scope. Labels are resolved to nodes,
 * ids to positions in the view's node list, and edges to lists of neighbouring positions; the
 * search then works on positions alone and its result is turned back into nodes. The tables are
 * built anew on each call and hold only for that call's view.
 */
#include "knowledge/graph_path.h"

#include <algorithm>

#include "base/json.h"
#include "knowledge/graph_view.h"

namespace graph {
namespace {

/// A position in the view's list of nodes.
using Vertex = size_t;
using Links = std::vector<std::vector<Vertex>>;
constexpr Vertex NO_VERTEX = -1;

/// The first node with the keyword's label, when it has an id.
const Node* find_node_by_label(const Nodes& nodes, std::string_view keyword) {
  const std::string key = normalize_label(keyword);
  const auto found = std::ranges::find_if(nodes, [&](const Node* node) { return node->key == key; });
  // Only the first node with the label is considered: without an id it counts as not found, even
  // if a later one has an id.
  return found == nodes.end() || !(*found)->id ? nullptr : *found;
}

/// By id number. Of two nodes with one id the later counts.
std::vector<Vertex> vertices_by_id(const View& graph) {
  std::vector<Vertex> vertices(graph.ids(), NO_VERTEX);
  for (Vertex vertex = 0; vertex < graph.nodes().size(); ++vertex) {
    if (const auto id = graph.id_number(*graph.nodes()[vertex])) vertices[*id] = vertex;
  }
  return vertices;
}

Links links_of(const View& graph, const std::vector<Vertex>& vertices) {
  Links links(graph.nodes().size());
  for (const Edge* edge : graph.edges()) {
    if (!edge->source_id || !edge->target_id || !edge->relation) continue;
    const Vertex source = vertices[graph.source_number(*edge)];
    const Vertex target = vertices[graph.target_number(*edge)];
    // An edge may name an id that no node of the view holds; it has no position to link.
    if (source == NO_VERTEX || target == NO_VERTEX) continue;
    links[source].push_back(target);
    links[target].push_back(source);
  }
  return links;
}

/// The vertices from `start` to `goal`, found breadth first; none when nothing joins the two.
std::vector<Vertex> walk(const Links& links, Vertex start, Vertex goal) {
  std::vector<Vertex> came_from(links.size(), NO_VERTEX);
  // The start is its own predecessor, which marks it as visited. If the goal is the start, the
  // loop below is skipped and the path is that one vertex.
  came_from[start] = start;
  std::vector<Vertex> queue = {start};
  for (size_t next = 0; came_from[goal] == NO_VERTEX; ++next) {
    if (next == queue.size()) return {};
    // Copied, since `push_back` below may move the queue's storage.
    const Vertex current = queue[next];
    for (const Vertex neighbour : links[current]) {
      if (came_from[neighbour] != NO_VERTEX) continue;
      came_from[neighbour] = current;
      queue.push_back(neighbour);
    }
  }

  // Built backwards: with start 0, `came_from[5]` = 3 and `came_from[3]` = 0, goal 5 gives 5, 3,
  // 0, reversed to 0, 3, 5.
  std::vector<Vertex> path = {goal};
  while (path.back() != start) path.push_back(came_from[path.back()]);
  std::ranges::reverse(path);
  return path;
}

}  // namespace

Result<Json> shortest_path(const std::string& source, const std::string& target, const ScopeFilter& scope) {
  const View graph(scope);
  const Node* source_node = find_node_by_label(graph.nodes(), source);
  if (!source_node) return fail("소스 키워드 없음: {}", source);
  const Node* target_node = find_node_by_label(graph.nodes(), target);
  if (!target_node) return fail("타겟 키워드 없음: {}", target);

  const std::vector<Vertex> vertices = vertices_by_id(graph);
  // Both ids can be dereferenced because `find_node_by_label` returns only nodes that have one.
  const std::vector<Vertex> path = walk(links_of(graph, vertices), vertices[*graph.id_number(*source_node)],
                                        vertices[*graph.id_number(*target_node)]);
  if (path.empty()) return Json{{"found", false}, {"source", source}, {"target", target}};

  Json nodes = Json::array();
  for (const Vertex vertex : path) nodes.push_back(graph.nodes()[vertex]->value());
  // Length counts steps, so three nodes give 2 and a keyword to itself gives 0.
  return Json{{"found", true}, {"length", path.size() - 1}, {"nodes", std::move(nodes)}};
}

}  // namespace graph
