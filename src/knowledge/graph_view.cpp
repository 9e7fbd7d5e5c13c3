/*
 * Shows one scope of a decoded graph without copying its records. A view shares ownership of a
 * moment, keeps pointers to the nodes and edges in scope, and notes the first such node for each
 * id number. Lookups go from an element to its index in the moment, from there to an id number,
 * and from that to the node. Counting relations builds on the same numbers, and degrees in turn
 * build on the counted relations.
 */
#include "knowledge/graph_view.h"

#include <algorithm>
#include <unordered_map>

#include "base/json.h"
#include "knowledge/graph_moment.h"

namespace graph {
namespace {

using Number = Moment::Number;
// Marks a node without an id, and in the counting of relations a fact that has not been met yet.
constexpr Number NONE = Moment::NONE;
constexpr Number UNKNOWN_LABEL = Moment::UNKNOWN_LABEL;

}  // namespace

namespace {

// Keeps the stored order. The pointers lead into `elements`, which must outlive them; here the
// moment owns it.
template <class Element>
std::vector<const Element*> within(const std::vector<Element>& elements, const ScopeFilter& scope) {
  std::vector<const Element*> kept;
  for (const Element& element : elements) {
    if (in_scope(*element.scopes, scope)) kept.push_back(&element);
  }
  return kept;
}

}  // namespace

// Parses on each call, so a caller that needs several members does better to keep the result.
Json Node::value() const {
  // The text was made from a value, so it reads back.
  return json::parse(text).value_or(Json());
}

View::View(const ScopeFilter& scope) : View(latest_moment(), scope) {}

// `moment_` is declared first and so is set before the members that read it. From then on the
// parameter is empty, and only the member may be used.
View::View(std::shared_ptr<const Moment> moment, const ScopeFilter& scope)
    : moment_(std::move(moment)),
      whole_(!scope),
      edges_(within(*moment_->edges, scope)),
      nodes_(within(*moment_->nodes, scope)),
      first_node_(moment_->ids.size(), nullptr) {
  for (const Node* node : nodes_) {
    // Of several nodes with one id the first in scope wins, even if an earlier one lies outside
    // the scope. `NONE` must be ruled out before it is used as an index.
    const Number id = moment_->node_ids[moment_->index_of(node)];
    if (id != NONE && !first_node_[id]) first_node_[id] = node;
  }
}

const Node* View::find(std::string_view id) const {
  // Ids that occur only at an edge's end, or on nodes out of scope, have numbers too, so a known
  // id can still give null.
  const auto found = moment_->numbers.find(id);
  return found == moment_->numbers.end() ? nullptr : first_node_[found->second];
}

const Node* View::source_of(const Edge& edge) const {
  return first_node_[source_number(edge)];
}

const Node* View::target_of(const Edge& edge) const {
  return first_node_[target_number(edge)];
}

std::string_view View::label_of(std::optional<std::string_view> id) const {
  const Node* node = find(id.value_or(""));
  return node && node->label ? *node->label : "?";
}

// An id whose node is out of scope is unknown here although the whole graph has a label for it, so
// two edges can state one fact in a scope and two in the whole graph.
std::uint32_t View::label_number(std::uint32_t id) const {
  const Node* node = first_node_[id];
  return node ? moment_->node_labels[moment_->index_of(node)] : UNKNOWN_LABEL;
}

std::unordered_map<std::string_view, std::uint64_t> View::degrees() const {
  std::vector<std::uint64_t> by_number(moment_->ids.size());
  // Only the first edge of a fact is credited: three edges that state one fact between the same
  // two ids add 1 to each id, not 3. An edge from an id to itself adds 2.
  for (const auto& [edge, count] : distinct_relations(*this, edges_)) {
    const size_t at = moment_->index_of(edge);
    // A missing end shares the number of the empty id, which would otherwise collect its count.
    if (edge->source_id) ++by_number[moment_->sources[at]];
    if (edge->target_id) ++by_number[moment_->targets[at]];
  }
  std::unordered_map<std::string_view, std::uint64_t> degrees(nodes_.size());
  // Ids that no relation touches are left out, so a reader must take an absent id as 0.
  for (Number id = 0; id < by_number.size(); ++id) {
    if (by_number[id] > 0) degrees.emplace(moment_->ids[id], by_number[id]);
  }
  return degrees;
}

size_t View::ids() const {
  return moment_->ids.size();
}

// Works from the node's address, so it needs the node that the view handed out, not a copy.
std::optional<size_t> View::id_number(const Node& node) const {
  const Number id = moment_->node_ids[moment_->index_of(&node)];
  return id == NONE ? std::nullopt : std::optional<size_t>(id);
}

size_t View::source_number(const Edge& edge) const {
  return moment_->sources[moment_->index_of(&edge)];
}

size_t View::target_number(const Edge& edge) const {
  return moment_->targets[moment_->index_of(&edge)];
}

std::vector<Relation> distinct_relations(const View& graph, const Edges& edges) {
  const Moment& moment = *graph.moment_;
  std::vector<Relation> relations;
  // `position` is the fact's own slot in the array or map below, and holds where the fact stands
  // in `relations`. The first edge fills it; later ones only raise the count.
  const auto count = [&](const Edge* edge, auto& position) {
    if (position == NONE) {
      position = static_cast<Number>(relations.size());
      relations.push_back({edge, 1});
    } else {
      ++relations[position].count;
    }
  };

  // Where every end of these edges has the label that the whole graph gives it, their facts are the whole
  // graph's, and counting them needs no more than an array. A scope that leaves out a node makes its id "?".
  const auto labelled_as_whole = [&](const Edge* edge) {
    const size_t at = moment.index_of(edge);
    return graph.label_number(moment.sources[at]) == moment.whole_labels[moment.sources[at]] &&
           graph.label_number(moment.targets[at]) == moment.whole_labels[moment.targets[at]];
  };
  if (graph.whole_ || std::ranges::all_of(edges, labelled_as_whole)) {
    // For edges with the facts 4, 2, 4 the slots become 0 for fact 4 and 1 for fact 2, and the
    // result is fact 4 twice, then fact 2 once.
    std::vector<Number> position_of(moment.fact_count, NONE);
    for (const Edge* edge : edges) count(edge, position_of[moment.whole_facts[moment.index_of(edge)]]);
    return relations;
  }

  // Here the labels are read through the view, so ends whose nodes it lacks all count as one
  // unknown label.
  std::unordered_map<Fact, Number, FactHash> position_of(edges.size());
  for (const Edge* edge : edges) {
    const size_t at = moment.index_of(edge);
    const Fact fact{graph.label_number(moment.sources[at]), moment.relations[at],
                    graph.label_number(moment.targets[at])};
    // An entry that exists is left as it is, so `NONE` goes in only for a new fact.
    count(edge, position_of.try_emplace(fact, NONE).first->second);
  }
  return relations;
}

Json values_of(const Nodes& nodes) {
  Json values = Json::array();
  for (const Node* node : nodes) values.push_back(node->value());
  return values;
}

std::string repeats_note(const Relation& relation) {
  return relation.count > 1 ? fmt::format(", ×{}", relation.count) : "";
}

}  // namespace graph
