#include "knowledge/graph_view.h"

#include <mutex>
#include <tuple>
#include <unordered_map>

#include "base/json.h"
#include "base/text.h"

namespace graph {
namespace {

template <class Element>
std::shared_ptr<const std::vector<Element>> decoded(std::string_view collection) {
  static std::mutex mutex;
  static std::optional<store::Snapshot> source;
  static std::shared_ptr<const std::vector<Element>> elements;

  const std::lock_guard lock(mutex);
  if (store::Snapshot latest = store::load(collection); source != latest) {
    elements = std::make_shared<const std::vector<Element>>(latest.begin(), latest.end());
    source = std::move(latest);
  }
  return elements;
}

template <class Element>
std::vector<const Element*> within(const std::vector<Element>& elements, const ScopeFilter& scope) {
  std::vector<const Element*> kept;
  for (const Element& element : elements) {
    if (in_scope(element.scopes, scope)) kept.push_back(&element);
  }
  return kept;
}

}  // namespace

Node::Node(store::Record stored)
    : record(std::move(stored)),
      id(json::text(*record, "id")),
      label(json::text(*record, "label")),
      lower_label(text::to_lower(label.value_or(""))),
      scopes(record_scopes(*record)) {
  if (label) key = normalize_label(*label);
}

Edge::Edge(store::Record stored)
    : record(std::move(stored)),
      source_id(json::text(*record, "sourceId")),
      target_id(json::text(*record, "targetId")),
      relation(json::text(*record, "relation")),
      tag(json::text_or(*record, "tag", EXTRACTED)),
      scopes(record_scopes(*record)) {}

View::View(const ScopeFilter& scope)
    : all_edges_(decoded<Edge>(store::GRAPH_EDGES)),
      all_nodes_(decoded<Node>(store::GRAPH_NODES)),
      edges_(within(*all_edges_, scope)),
      nodes_(within(*all_nodes_, scope)) {
  by_id_.reserve(nodes_.size());
  for (const Node* node : nodes_) {
    if (node->id) by_id_.emplace(*node->id, node);
  }
}

const Node* View::find(std::string_view id) const {
  const auto found = by_id_.find(id);
  return found == by_id_.end() ? nullptr : found->second;
}

std::string_view View::label_of(std::optional<std::string_view> id) const {
  const Node* node = find(id.value_or(""));
  return node && node->label ? *node->label : "?";
}

std::unordered_map<std::string_view, std::uint64_t> View::degrees() const {
  std::unordered_map<std::string_view, std::uint64_t> degrees(nodes_.size());
  for (const auto& [edge, count] : distinct_relations(*this, edges_)) {
    if (edge->source_id) ++degrees[*edge->source_id];
    if (edge->target_id) ++degrees[*edge->target_id];
  }
  return degrees;
}

std::vector<Relation> distinct_relations(const View& graph, const Edges& edges) {
  using Fact = std::tuple<std::string_view, std::string_view, std::string_view>;
  struct FactHash {
    std::size_t operator()(const Fact& fact) const {
      const std::hash<std::string_view> hash;
      const auto& [source, relation, target] = fact;
      return hash(source) ^ (hash(relation) * 31) ^ (hash(target) * 1'000'003);
    }
  };
  std::vector<Relation> relations;
  std::unordered_map<Fact, std::size_t, FactHash> position_of(edges.size());
  for (const Edge* edge : edges) {
    const Fact fact{graph.label_of(edge->source_id), edge->relation.value_or(""),
                    graph.label_of(edge->target_id)};
    const auto [found, is_new] = position_of.try_emplace(fact, relations.size());
    if (is_new) {
      relations.push_back({edge, 1});
    } else {
      ++relations[found->second].count;
    }
  }
  return relations;
}

std::string repeats_note(const Relation& relation) {
  return relation.count > 1 ? fmt::format(", ×{}", relation.count) : "";
}

}  // namespace graph
