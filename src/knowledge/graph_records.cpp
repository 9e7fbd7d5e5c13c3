/*
 * Writes the graph's nodes and edges and the marks that say which chunks have been processed.
 * Callers collect their edits in a `Change`, which nothing stores until it is committed. Label
 * indexes lead from a normalized label to a node id, so that one keyword is not inserted twice,
 * and a set of fact keys does the same for edges. Commits of nodes and edges go through
 * `write_graph`, which also discards the kept moment derived from them. The functions that take
 * things away choose their own order of commits, because each collection is committed separately
 * and a failure can leave the earlier ones written.
 */
#include "knowledge/graph_records.h"

#include <algorithm>
#include <unordered_set>

#include "base/json.h"
#include "base/text.h"
#include "base/timestamp.h"
#include "knowledge/graph_build.h"
#include "knowledge/graph_kept_moment.h"
#include "knowledge/removal.h"
#include "store/selection.h"

namespace graph {
namespace {

LabelIndex index_by_label(const store::Records& nodes) {
  LabelIndex index;
  for (const store::Record& node : nodes) {
    const auto id = json::text(*node, "id");
    const auto label = json::text(*node, "label");
    // Nodes without an id or a label are passed over, and of two nodes with one normalized label
    // the later wins.
    if (id && label) index[normalize_label(*label)] = *id;
  }
  return index;
}

// The record that goes in carries no id; the caller's id is read from the record that `insert`
// hands back.
std::string insert_node(Change& change, std::string_view label, std::string_view kind,
                        std::string_view chunk_id, const Scopes& scopes) {
  const store::Record node = change.nodes.insert(node_record(label, kind, {std::string(chunk_id)}, scopes));
  return std::string(json::text_or(*node, "id"));
}

// Adds the wanted scopes that the node lacks and never takes one away.
void widen_scopes(Change& change, std::string_view id, const Scopes& wanted) {
  // The nodes were read for the change, which fails as a whole where they could not be.
  const store::Record node = change.nodes.find(id).value_or(nullptr);
  if (!node) return;
  Scopes scopes = record_scopes(*node);
  const size_t before = scopes.size();
  for (const std::string& scope : wanted) {
    if (!in_scope(scopes, scope)) scopes.push_back(scope);
  }
  // A node that already had them all is not updated, so it causes no write by itself.
  if (scopes.size() > before) change.nodes.update(id, {{"scopes", scopes}});
}

}  // namespace

namespace {

// The kept moment is dropped on both sides of the commit. Dropping it first means that a stop
// halfway leaves no moment of the old graph behind; dropping it again removes one that may have
// been kept from the old records during the commit. The second drop runs even when the commit
// failed, and the commit's result is still what the caller gets.
Result<> write_graph(store::Transaction& collection) {
  if (!collection.changed()) return collection.commit();
  drop_kept_moment();
  Result<> written = collection.commit();
  drop_kept_moment();
  return written;
}

}  // namespace

// Nodes go first, so that a failure in between leaves nodes without their edges and not edges that
// name nodes never stored.
Result<> Change::commit() {
  TRY(commit_nodes());
  return commit_edges();
}

Result<> Change::commit_nodes() {
  return write_graph(nodes);
}

Result<> Change::commit_edges() {
  return write_graph(edges);
}

LabelIndex load_label_index() {
  return index_by_label(store::load(store::GRAPH_NODES).records());
}

// The label is stored trimmed but otherwise as written; normalizing is for the index keys only.
Json node_record(std::string_view label, std::string_view kind, const std::vector<std::string>& chunk_ids,
                 const Scopes& scopes) {
  return {{"label", text::trim(label)},
          {"kind", kind},
          {"aliases", Json::array()},
          {"chunkIds", chunk_ids},
          {"scopes", scopes}};
}

// The caller must pass the same `index` for the whole change, since it is how a node inserted a
// moment ago is found again. A known node keeps its kind, its spelling and its `chunkIds`; only
// its scopes grow, so a chunk is named only by nodes it created.
std::string upsert_node(Change& change, std::string_view label, std::string_view kind,
                        std::string_view chunk_id, const Scopes& scopes, LabelIndex& index) {
  const auto [entry, is_new] = index.try_emplace(normalize_label(label));
  if (is_new) {
    entry->second = insert_node(change, label, kind, chunk_id, scopes);
  } else {
    widen_scopes(change, entry->second, scopes);
  }
  return entry->second;
}

namespace {

std::string fact_key(std::string_view chunk_id, std::string_view source_id, std::string_view target_id,
                     std::string_view relation) {
  // The separator keeps neighbouring parts apart: without it, "a" with "bc" and "ab" with "c"
  // would give the same key.
  return fmt::format("{}\x1f{}\x1f{}\x1f{}", chunk_id, source_id, target_id, relation);
}

std::unordered_set<std::string> facts_of(const store::Records& edges) {
  std::unordered_set<std::string> facts;
  facts.reserve(edges.size());
  for (const store::Record& edge : edges) {
    facts.insert(fact_key(json::text_or(*edge, "chunkId"), json::text_or(*edge, "sourceId"),
                          json::text_or(*edge, "targetId"), json::text_or(*edge, "relation")));
  }
  return facts;
}

}  // namespace

bool insert_edge(Change& change, const NewEdge& edge) {
  // Built from the stored edges on the first insert and then kept up to date by the line below, so
  // a long run of inserts reads the edges once.
  if (!change.facts) change.facts = facts_of(change.edges.records());
  // Tag, confidence and scopes are not part of the key. A repeat that differs only in those is
  // refused and the first edge stays as it was.
  if (!change.facts->insert(fact_key(edge.chunk_id, edge.source_id, edge.target_id, edge.relation)).second)
    return false;
  change.edges.insert({{"sourceId", edge.source_id},
                       {"targetId", edge.target_id},
                       {"relation", edge.relation},
                       {"tag", edge.tag},
                       {"confidence", edge.confidence},
                       {"chunkId", edge.chunk_id},
                       {"scopes", edge.scopes}});
  return true;
}

// Only nodes that already carry this chunk tag enter the index. Importing the same thing again
// therefore finds its own nodes, while a node of equal label from elsewhere is left alone and a
// separate one is made. The tag is moved only after the filter has read it.
ImportContext begin_import(const Change& change, std::string chunk_tag, Scopes scopes) {
  const store::Records own = store::filter(change.nodes.records(), [&](const Json& node) {
    return std::ranges::count(json::texts(node, "chunkIds"), chunk_tag) > 0;
  });
  return {.index = index_by_label(own), .chunk_tag = std::move(chunk_tag), .scopes = std::move(scopes)};
}

// Unlike `upsert_node`, a node that is found is returned as it is, with no scopes added, and only
// new ones are counted.
std::string upsert_imported_node(Change& change, ImportContext& import, std::string_view label,
                                 std::string_view kind) {
  const auto [entry, is_new] = import.index.try_emplace(normalize_label(label));
  if (is_new) {
    entry->second = insert_node(change, label, kind, import.chunk_tag, import.scopes);
    ++import.nodes_added;
  }
  return entry->second;
}

ProcessedMap load_processed() {
  ProcessedMap processed;
  for (const store::Record& mark : store::load(store::GRAPH_PROCESSED)) {
    const auto chunk_id = json::text(*mark, "chunkId");
    const auto hash = json::text(*mark, "hash");
    // If a chunk has several marks, the last one read decides its hash.
    if (chunk_id && hash) processed[std::string(*chunk_id)] = *hash;
  }
  return processed;
}

Result<> mark_processed(const std::vector<Mark>& marks) {
  if (marks.empty()) return {};
  store::Transaction processed(store::GRAPH_PROCESSED);
  // One pass over the earlier marks, however many chunks are marked.
  std::unordered_set<std::string_view> chunk_ids;
  for (const Mark& mark : marks) chunk_ids.insert(mark.chunk_id);
  // The old marks must go before the new ones are inserted, or this pass would remove those as
  // well.
  processed.remove_if([&](const Json& record) {
    const auto chunk_id = json::text(record, "chunkId");
    return chunk_id && chunk_ids.contains(*chunk_id) && json::text(record, "id");
  });
  for (const Mark& mark : marks) {
    processed.insert({{"chunkId", mark.chunk_id},
                      {"hash", mark.hash},
                      {"nodes", mark.nodes},
                      {"edges", mark.edges},
                      {"processedAt", timestamp::utc()}});
  }
  return processed.commit();
}

Result<Json> clear() {
  // Held until the function returns, so that no build writes into the collections while they are
  // emptied.
  const std::unique_lock no_build = stop_build("지식맵을 초기화해서 만들기를 멈췄습니다.");
  Change change;
  store::Transaction marks(store::GRAPH_PROCESSED);
  Json removed = {{"nodes", knowledge::remove_all(change.nodes)},
                  {"edges", knowledge::remove_all(change.edges)},
                  {"processedCleared", knowledge::remove_all(marks)}};
  // Marks go first: if a later commit fails, chunks are merely unmarked, whereas a mark that
  // outlived its graph would pass the chunk off as done. Edges go before nodes so that a failure
  // between them leaves no edge without both its ends.
  TRY(marks.commit());
  TRY(change.commit_edges());
  TRY(change.commit_nodes());
  return removed;
}

Result<Json> forget(const std::unordered_set<std::string>& sources) {
  if (sources.empty()) return Json{{"nodes", 0}, {"edges", 0}};
  // A build that runs meanwhile holds the texts of its chunks, and would store again what they gave.
  const std::unique_lock no_build = stop_build("지식맵에서 자료를 지워서 만들기를 멈췄습니다.");
  const auto named = [&](const Json& record, std::string_view key) {
    return sources.contains(std::string(json::text_or(record, key))) && json::text(record, "id");
  };
  Change change;
  store::Transaction marks(store::GRAPH_PROCESSED);
  const size_t edges = change.edges.remove_if([&](const Json& edge) { return named(edge, "chunkId"); });
  // Gathered after the edges of the forgotten sources are gone, so only the remaining edges can
  // hold a node in place.
  std::unordered_set<std::string_view> joined;
  for (const store::Record& edge : change.edges.records()) {
    joined.insert(json::text_or(*edge, "sourceId"));
    joined.insert(json::text_or(*edge, "targetId"));
  }
  // New chunk lists are set aside and applied after the pass, so that `nodes` is not updated while
  // `remove_if` is going through it.
  std::vector<std::pair<std::string, std::vector<std::string>>> kept;
  const size_t nodes = change.nodes.remove_if([&](const Json& node) {
    const std::vector<std::string> chunk_ids = json::texts(node, "chunkIds");
    std::vector<std::string> others;
    for (const std::string& chunk_id : chunk_ids) {
      if (!sources.contains(chunk_id)) others.push_back(chunk_id);
    }
    const auto id = json::text(node, "id");
    // Equal sizes mean that no forgotten source made this node, which includes a node with no
    // chunks at all.
    if (!id || others.size() == chunk_ids.size()) return false;
    // When forgetting a, a node with chunks a and b stays with b. One with only a is removed,
    // unless a remaining edge joins it; then it stays with an empty list.
    if (others.empty() && !joined.contains(*id)) return true;
    kept.emplace_back(*id, std::move(others));
    return false;
  });
  for (auto& [id, chunk_ids] : kept) change.nodes.update(id, {{"chunkIds", std::move(chunk_ids)}});
  marks.remove_if([&](const Json& mark) { return named(mark, "chunkId"); });
  TRY(change.commit_edges());
  TRY(change.commit_nodes());
  TRY(marks.commit());
  return Json{{"nodes", nodes}, {"edges", edges}};
}

// Removes edges whose ends are both gone and marks of chunks that left nothing in the graph.
// Without its mark a chunk no longer appears in `load_processed`.
Result<Json> repair() {
  Change change;
  store::Transaction marks(store::GRAPH_PROCESSED);
  std::unordered_set<std::string_view> node_ids;
  std::unordered_set<std::string> named_chunks;
  for (const store::Record& node : change.nodes.records()) {
    if (const auto id = json::text(*node, "id")) node_ids.insert(*id);
    for (const std::string_view chunk_id : json::texts(*node, "chunkIds")) named_chunks.emplace(chunk_id);
  }
  // An edge with one end left is a reader's to show with "?"; one with neither is what a clear left behind.
  const size_t edges = change.edges.remove_if([&](const Json& edge) {
    return !node_ids.contains(json::text_or(edge, "sourceId")) &&
           !node_ids.contains(json::text_or(edge, "targetId"));
  });
  // Read after the removal above, so an edge that was just dropped does not vouch for its chunk.
  for (const store::Record& edge : change.edges.records())
    named_chunks.emplace(json::text_or(*edge, "chunkId"));
  // A chunk names a node only when it made it, so a chunk whose keywords were all known already and that gave
  // no edge leaves no trace but its mark: that one is taken for whole unless no node is left at all.
  const size_t orphans = marks.remove_if([&](const Json& mark) {
    if (named_chunks.contains(std::string(json::text_or(mark, "chunkId")))) return false;
    // For a chunk that nothing names, a mark with 3 edges goes at once, one with 2 nodes and 0
    // edges goes only if the graph has no node ids, and one with 0 and 0 stays.
    return json::integer_or(mark, "edges") > 0 || (json::integer_or(mark, "nodes") > 0 && node_ids.empty());
  });
  // The marks go before the edges, as in a clear.
  TRY(marks.commit());
  // The nodes were only read here, so they are not committed.
  TRY(change.commit_edges());
  return Json{{"edges", edges}, {"processed", orphans}};
}

}  // namespace graph
