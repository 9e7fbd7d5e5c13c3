#include "knowledge/graph_records.h"

#include <algorithm>
#include <unordered_set>

#include "base/json.h"
#include "base/text.h"
#include "base/timestamp.h"
#include "knowledge/graph_build.h"
#include "knowledge/removal.h"
#include "store/selection.h"

namespace graph {
namespace {

LabelIndex index_by_label(const store::Records& nodes) {
  LabelIndex index;
  for (const store::Record& node : nodes) {
    const auto id = json::text(*node, "id");
    const auto label = json::text(*node, "label");
    if (id && label) index[normalize_label(*label)] = *id;
  }
  return index;
}

std::string insert_node(Change& change, std::string_view label, std::string_view kind,
                        std::string_view chunk_id, const Scopes& scopes) {
  const store::Record node = change.nodes.insert(node_record(label, kind, {std::string(chunk_id)}, scopes));
  return std::string(json::text_or(*node, "id"));
}

void widen_scopes(Change& change, std::string_view id, const Scopes& wanted) {
  // The nodes were read for the change, which fails as a whole where they could not be.
  const store::Record node = change.nodes.find(id).value_or(nullptr);
  if (!node) return;
  Scopes scopes = record_scopes(*node);
  const size_t before = scopes.size();
  for (const std::string& scope : wanted) {
    if (!in_scope(scopes, scope)) scopes.push_back(scope);
  }
  if (scopes.size() > before) change.nodes.update(id, {{"scopes", scopes}});
}

}  // namespace

Result<> Change::commit() {
  TRY(nodes.commit());
  return edges.commit();
}

LabelIndex load_label_index() {
  return index_by_label(store::load(store::GRAPH_NODES).records());
}

Json node_record(std::string_view label, std::string_view kind, const std::vector<std::string>& chunk_ids,
                 const Scopes& scopes) {
  return {{"label", text::trim(label)},
          {"kind", kind},
          {"aliases", Json::array()},
          {"chunkIds", chunk_ids},
          {"scopes", scopes}};
}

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

void insert_edge(Change& change, const NewEdge& edge) {
  change.edges.insert({{"sourceId", edge.source_id},
                       {"targetId", edge.target_id},
                       {"relation", edge.relation},
                       {"tag", edge.tag},
                       {"confidence", edge.confidence},
                       {"chunkId", edge.chunk_id},
                       {"scopes", edge.scopes}});
}

ImportContext begin_import(const Change& change, std::string chunk_tag, Scopes scopes) {
  const store::Records own = store::filter(change.nodes.records(), [&](const Json& node) {
    return std::ranges::count(json::texts(node, "chunkIds"), chunk_tag) > 0;
  });
  return {.index = index_by_label(own), .chunk_tag = std::move(chunk_tag), .scopes = std::move(scopes)};
}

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
  const std::unique_lock no_build = stop_build("지식맵을 초기화해서 만들기를 멈췄습니다.");
  Change change;
  store::Transaction marks(store::GRAPH_PROCESSED);
  Json removed = {{"nodes", knowledge::remove_all(change.nodes)},
                  {"edges", knowledge::remove_all(change.edges)},
                  {"processedCleared", knowledge::remove_all(marks)}};
  TRY(marks.commit());
  TRY(change.edges.commit());
  TRY(change.nodes.commit());
  return removed;
}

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
  for (const store::Record& edge : change.edges.records())
    named_chunks.emplace(json::text_or(*edge, "chunkId"));
  // A chunk names a node only when it made it, so a chunk whose keywords were all known already and that gave
  // no edge leaves no trace but its mark: that one is taken for whole unless no node is left at all.
  const size_t orphans = marks.remove_if([&](const Json& mark) {
    if (named_chunks.contains(std::string(json::text_or(mark, "chunkId")))) return false;
    return json::integer_or(mark, "edges") > 0 || (json::integer_or(mark, "nodes") > 0 && node_ids.empty());
  });
  // The marks go before the edges, as in a clear.
  TRY(marks.commit());
  TRY(change.edges.commit());
  return Json{{"edges", edges}, {"processed", orphans}};
}

}  // namespace graph
