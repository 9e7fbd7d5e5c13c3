// What the map's views read of one scope: every keyword's facts, its degree, and the keywords ranked by it.
// Made once for each state of the graph and each scope, and shared by every view until the graph changes, so
// that a view costs what it shows and not what the graph holds.
#pragma once

#include <map>
#include <memory>
#include <span>
#include <unordered_map>

#include "knowledge/graph_view.h"

namespace graph {

/// One fact as seen from one of its ends.
struct Touch {
  const Relation* relation;
  /// Whether the keyword is the fact's source. A fact from a keyword to itself touches it twice.
  bool outgoing;
};

class ScopeIndex {
 public:
  ScopeIndex(std::shared_ptr<const Moment> moment, const ScopeFilter& scope);
  ScopeIndex(const ScopeIndex&) = delete;
  ScopeIndex& operator=(const ScopeIndex&) = delete;

  const View& view() const { return view_; }
  const std::vector<Relation>& relations() const { return relations_; }

  /// The nodes of the scope, the best connected first, equal ones in stored order.
  const Nodes& ranked() const { return ranked_; }

  /// The facts that touch a node, each once, in stored order.
  std::uint64_t degree(const Node& node) const;
  std::uint64_t degree_of_id(size_t id_number) const { return degrees_[id_number]; }

  /// The facts that touch the node, those whose other end is the best connected first.
  std::span<const Touch> touching(const Node& node) const;

  /// The first node in stored order whose id is the keyword or whose label is the same keyword.
  const Node* find_keyword(std::string_view keyword) const;

  /// The node's kind, or "other", in lower case.
  std::string_view kind_of(const Node& node) const;

  /// Each kind that a node of the scope has, as `kind_of` gives it, and by place in `ranked()` the number of
  /// the node's, so that a walk through thousands of nodes compares numbers.
  const std::vector<std::string>& kind_names() const { return kind_names_; }
  std::uint16_t ranked_kind(size_t place) const { return ranked_kinds_[place]; }

  /// The edges of the scope by their tag, as stored.
  const std::map<std::string, size_t, std::less<>>& edges_by_tag() const { return by_tag_; }

 private:
  View view_;
  std::vector<Relation> relations_;
  std::vector<std::uint64_t> degrees_;
  Nodes ranked_;
  /// By id number, where its touches begin among all, which lie side by side; one more at the end.
  std::vector<std::uint64_t> first_touch_;
  std::vector<Touch> touches_;
  std::unordered_map<std::string_view, const Node*> by_key_;
  /// Each kind text that a node holds, in lower case.
  std::unordered_map<std::string_view, std::string> lower_kinds_;
  std::map<std::string, size_t, std::less<>> by_tag_;
  std::vector<std::string> kind_names_;
  std::vector<std::uint16_t> ranked_kinds_;
};

/// The index of the graph as it stands now, for that scope.
std::shared_ptr<const ScopeIndex> scope_index(const ScopeFilter& scope);

/// Reads the graph and indexes the whole of it and the company's own part, which the map screen and the
/// company's map show first. Reading a large graph takes seconds, which nobody should wait for at a first
/// visit.
void warm_up();

}  // namespace graph
