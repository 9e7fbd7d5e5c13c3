/*
 * Collects a pack's keywords and relations in one graph::Change and commits it at the end. The
 * import context carries the pack's tag and scopes through add_node() and add_edge() and counts
 * the new nodes. Unusable entries are skipped without failing the merge.
 */
#include "community/pack_graph.h"

#include "base/json.h"
#include "base/text.h"
#include "knowledge/graph_records.h"
#include "knowledge/pack_service.h"

namespace community {
namespace {

void add_node(graph::Change& change, graph::ImportContext& pack, const Json& entry) {
  const std::string_view label = json::text_or(entry, "label");
  if (text::is_blank(label)) return;
  graph::upsert_imported_node(change, pack, label, graph::normalize_kind(json::text(entry, "kind")));
}

/// False for an entry that does not join two keywords, or whose relation the pack has already given.
bool add_edge(graph::Change& change, graph::ImportContext& pack, const Json& entry) {
  const std::string_view source = json::text_or(entry, "source");
  const std::string_view target = json::text_or(entry, "target");
  // Checked before the keywords are touched, so a rejected entry leaves no nodes behind.
  if (!graph::is_relation(source, target)) return false;

  // Normalized first because the confidence is worked out with the tag.
  const std::string_view tag = graph::normalize_tag(json::text(entry, "tag"));
  const graph::NewEdge edge = {
      .source_id = graph::upsert_imported_node(change, pack, source, graph::OTHER_KIND),
      .target_id = graph::upsert_imported_node(change, pack, target, graph::OTHER_KIND),
      .relation = json::text_or(entry, "relation"),
      .tag = tag,
      .confidence = graph::normalize_confidence(json::number(entry, "confidence"), tag),
      .chunk_id = pack.chunk_tag,
      .scopes = pack.scopes,
  };
  return graph::insert_edge(change, edge);
}

}  // namespace

Result<Merged> merge_pack_graph(std::string_view pack_id, const Json& pack_graph) {
  graph::Change change;
  graph::ImportContext pack = graph::begin_import(change, graph::pack_tag(pack_id), {graph::PUBLIC_SCOPE});
  // Nodes go first, so a keyword listed there has been entered with its own kind before an edge
  // names it with the general one.
  for (const Json& entry : json::list(pack_graph, "nodes")) add_node(change, pack, entry);
  size_t edges_added = 0;
  for (const Json& entry : json::list(pack_graph, "edges")) {
    if (add_edge(change, pack, entry)) ++edges_added;
  }
  TRY(change.commit());
  // The node count is read after the edges, which may add keywords that `nodes` did not list.
  return Merged{.nodes = pack.nodes_added, .edges = edges_added};
}

}  // namespace community
