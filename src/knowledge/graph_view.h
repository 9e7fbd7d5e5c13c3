// Reading the knowledge graph. The records are decoded into a lean form, and their ids, labels and relations
// numbered, once for each state of the nodes and edges: every view and every command of that state shares the
// work, and the store lets go of the records meanwhile.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "knowledge/graph_rules.h"
#include "store/store.h"

namespace graph {

// Both of these are lean forms of a stored record, which the graph keeps for as long as the program runs.
// Their texts point into storage that the moment shares, and a member that is missing or no text is none.

struct Node {
  std::optional<std::string_view> id;
  std::optional<std::string_view> label;
  std::string_view lower_label;
  /// The normalised label.
  std::optional<std::string_view> key;
  std::optional<std::string_view> kind;
  const Scopes* scopes;
  /// The record in compact form.
  std::string_view text;

  /// The record as stored.
  Json value() const;
};

struct Edge {
  std::optional<std::string_view> source_id;
  std::optional<std::string_view> target_id;
  std::optional<std::string_view> relation;
  /// "EXTRACTED" when the record has none.
  std::string_view tag;
  /// Whether the record has its own.
  bool has_tag;
  std::optional<double> confidence;
  const Scopes* scopes;
};

using Nodes = std::vector<const Node*>;
using Edges = std::vector<const Edge*>;

/// The graph at one moment, decoded, with each edge's fact as small numbers. Shared by every view of that
/// moment, and made again only after the nodes or the edges changed.
struct Moment;
struct Relation;

/// The part of the graph that lies in one scope, in stored order, as it stood at one moment. An edge's ends
/// need not be among the nodes. Whatever it hands out lasts as long as the view, and whatever takes a node
/// or an edge takes one that it handed out.
class View {
 public:
  explicit View(const ScopeFilter& scope = std::nullopt);
  View(std::shared_ptr<const Moment> moment, const ScopeFilter& scope);

  /// Whether the view shows that moment of the graph.
  bool shows(const std::shared_ptr<const Moment>& moment) const { return moment_ == moment; }

  const Nodes& nodes() const { return nodes_; }
  const Edges& edges() const { return edges_; }

  /// The first node with that id, or null.
  const Node* find(std::string_view id) const;
  const Node* node_of(size_t id_number) const { return first_node_[id_number]; }

  /// The first node with the edge's source or target id, or null.
  const Node* source_of(const Edge& edge) const;
  const Node* target_of(const Edge& edge) const;

  /// "?" when there is no such node or it has no label. A missing id counts as the empty one.
  std::string_view label_of(std::optional<std::string_view> id) const;

  /// How many relations touch each id, each fact counted once however many edges state it.
  std::unordered_map<std::string_view, std::uint64_t> degrees() const;

  /// Numbers for every id that a node or an edge's end holds, below `ids()`: one id has one number
  /// throughout the view, so that a reader can keep what it learns of an id in a plain array. An edge's
  /// missing end has the number of the empty id, as in `label_of`.
  size_t ids() const;
  std::optional<size_t> id_number(const Node& node) const;
  size_t source_number(const Edge& edge) const;
  size_t target_number(const Edge& edge) const;

 private:
  friend std::vector<Relation> distinct_relations(const View& graph, const Edges& edges);

  std::uint32_t label_number(std::uint32_t id) const;

  std::shared_ptr<const Moment> moment_;
  /// That the view keeps every node, so that each id reads as in the whole graph.
  bool whole_;
  Edges edges_;
  Nodes nodes_;
  /// By id number, the first of `nodes_` with that id.
  std::vector<const Node*> first_node_;
};

/// The graph as it stands now: the same moment, not a new one, while nothing changed.
std::shared_ptr<const Moment> latest_moment();

/// One fact of the graph, however many edges state it: the first of them in stored order, and their number.
struct Relation {
  const Edge* edge;
  std::size_t count;
};

/// The edges as the facts they state, in the order of each fact's first edge. Two edges state the same fact
/// when their ends carry the same labels in `graph` and their relations are the same. The graph keeps one
/// edge for every extraction that found a fact, such as one for each version of a quotation; a reader needs
/// it once. The edges are some of the view's.
std::vector<Relation> distinct_relations(const View& graph, const Edges& edges);

/// What a prompt line adds to a fact that more than one edge states: ", ×3" for three.
std::string repeats_note(const Relation& relation);

/// The nodes' records, in their order.
Json values_of(const Nodes& nodes);

}  // namespace graph
