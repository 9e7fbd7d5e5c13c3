// What every view of one state of the graph shares, for the code that reads the graph and the file that keeps
// it between starts.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "knowledge/graph_view.h"

namespace graph {

// All of it follows from the nodes and the edges alone; whatever depends on a scope is the view's.
struct Moment {
  using Number = std::uint32_t;
  static constexpr Number NONE = -1;
  /// The label "?", which also stands for a node that is not there or has no label.
  static constexpr Number UNKNOWN_LABEL = 0;

  std::shared_ptr<const std::vector<Edge>> edges;
  std::shared_ptr<const std::vector<Node>> nodes;

  /// Every id that a node or an edge's end holds, and the empty one, by its number.
  std::unordered_map<std::string_view, Number> numbers;
  std::vector<std::string_view> ids;

  /// By node, its id's number (NONE without one) and its label's.
  std::vector<Number> node_ids;
  std::vector<Number> node_labels;

  /// By edge, the numbers of its ends' ids and of its relation. A missing end is the empty id, and a missing
  /// relation the empty one, as `label_of` and the prompts read them.
  std::vector<Number> sources;
  std::vector<Number> targets;
  std::vector<Number> relations;

  /// By id, the number of the label that the whole graph gives it: the first node's with that id.
  std::vector<Number> whole_labels;
  /// By edge, its fact in the whole graph, numbered in the order of first appearance.
  std::vector<Number> whole_facts;
  Number fact_count = 0;

  size_t index_of(const Node* node) const { return static_cast<size_t>(node - nodes->data()); }
  size_t index_of(const Edge* edge) const { return static_cast<size_t>(edge - edges->data()); }
};

/// Of an edge, as the numbers of its ends' labels and of its relation.
struct Fact {
  Moment::Number source;
  Moment::Number relation;
  Moment::Number target;
  bool operator==(const Fact&) const = default;
};

struct FactHash {
  std::size_t operator()(const Fact& fact) const {
    std::uint64_t mixed = (std::uint64_t{fact.source} << 32 | fact.target) ^
                          (std::uint64_t{fact.relation} * 0x9e37'79b9'7f4a'7c15);
    mixed = (mixed ^ (mixed >> 31)) * 0xbf58'476d'1ce4'e5b9;
    return mixed ^ (mixed >> 29);
  }
};

}  // namespace graph
