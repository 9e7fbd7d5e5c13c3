// Writing the knowledge graph. Any number of nodes and edges are merged with one write per collection:
//
//     graph::Change change;
//     graph::ImportContext pack = graph::begin_import(change, "shared-pack:7", {graph::PUBLIC_SCOPE});
//     const std::string id = graph::upsert_imported_node(change, pack, "철판", "material");
//     TRY(change.commit());
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "knowledge/graph_rules.h"
#include "store/store.h"

namespace graph {

/// Keeps other writers away from the nodes and edges for as long as it lives.
struct Change {
  store::Transaction nodes{store::GRAPH_NODES};
  store::Transaction edges{store::GRAPH_EDGES};

  /// Writes the nodes first, so that neither a failure nor a crash leaves an edge without its ends.
  Result<> commit();

  /// Each of these is the one way to write one of the graph's files. The lean form kept for the next start
  /// goes first, and none made meanwhile is kept, so that what a change takes away stays in no other file.
  Result<> commit_nodes();
  Result<> commit_edges();

  /// The facts among `edges`, each as its source, its two ends and its relation; made at the first edge.
  std::optional<std::unordered_set<std::string>> facts;
};

/// Node ids by normalised label. Of two nodes with one key it holds the later.
using LabelIndex = std::unordered_map<std::string, std::string>;
LabelIndex load_label_index();

/// A record for a new node, with the label trimmed.
Json node_record(std::string_view label, std::string_view kind, const std::vector<std::string>& chunk_ids,
                 const Scopes& scopes);

/// The id of the indexed node with that label, which gains the scopes that it lacks, or else of a new node.
std::string upsert_node(Change& change, std::string_view label, std::string_view kind,
                        std::string_view chunk_id, const Scopes& scopes, LabelIndex& index);

struct NewEdge {
  std::string source_id;
  std::string target_id;
  std::string_view relation;
  std::string_view tag;
  double confidence = 0;
  std::string_view chunk_id;
  Scopes scopes;
};

/// Appends the edge unless its source (a chunk, a pack, the work hub) has already given the same relation
/// between the same two nodes: a fact counts once, however often its source is read, since the prompts show
/// how often a relation was found. False when it was there. Every writer of edges stores them through this.
bool insert_edge(Change& change, const NewEdge& edge);

/// An import merges only with the nodes that carry its own tag, never with the company's.
struct ImportContext {
  LabelIndex index;
  std::string chunk_tag;
  Scopes scopes;
  size_t nodes_added = 0;
};

/// Indexes the nodes that earlier imports with this tag have left.
ImportContext begin_import(const Change& change, std::string chunk_tag, Scopes scopes);

/// The id of the import's node with that label, which stays as it is, or else of a new node.
std::string upsert_imported_node(Change& change, ImportContext& import, std::string_view label,
                                 std::string_view kind);

/// By chunk id, the hash of the text that went through extraction.
using ProcessedMap = std::unordered_map<std::string, std::string>;
ProcessedMap load_processed();

/// That a chunk went through extraction, and what it gave.
struct Mark {
  std::string_view chunk_id;
  std::string_view hash;
  size_t nodes = 0;
  size_t edges = 0;
};

/// Replaces the chunks' earlier marks, in one write, after the facts that they stand for have been written.
Result<> mark_processed(const std::vector<Mark>& marks);

/// Stops a running build first, and then removes all marks, edges and nodes, in that order, each with a
/// write of its own: a kill between two writes leaves no mark without its facts and no edge without its
/// ends. Answers their numbers as `nodes`, `edges` and `processedCleared`.
Result<Json> clear();

/// Takes away what these sources (chunks, a pack's tag) gave: their edges and marks, and the nodes that only
/// they named and that no edge of another source joins. Such a node stays, named by none. Edges go first, so
/// that a kill between the writes leaves no edge without its ends. Answers `nodes` and `edges` removed.
Result<Json> forget(const std::unordered_set<std::string>& sources);

/// Takes away what an interrupted clear of an earlier version may have left: edges neither of whose keywords
/// is left, and marks of chunks of which no keyword or edge is left although their answer gave some, so that
/// the next build extracts those chunks again. Answers how many of each went.
Result<Json> repair();

}  // namespace graph
