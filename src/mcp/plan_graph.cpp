/*
 * Writes a plan into the knowledge graph in two stages, first nodes and then edges, both gathered
 * in one `graph::Change`. Nodes are found by normalized label or else created. Once they are
 * committed, the collection is loaded again, and edges are made only between ids found in it.
 * `record_plan` reports the counts, with statistics taken after the writes.
 */
#include "mcp/plan_graph.h"

#include <algorithm>

#include "base/json.h"
#include "knowledge/graph_overview.h"
#include "knowledge/graph_records.h"

namespace mcp {
namespace {

// The defaults are the result for a plan whose main nodes could not be joined.
struct Recorded {
  size_t nodes_touched = 0;
  size_t edges_added = 0;
  bool ok = false;
};

/// The first node with that label, whoever made it and in whatever scope, or else a new one.
std::string ensure_graph_node(graph::Change& change, std::string_view label, std::string_view kind,
                              std::string_view note) {
  // A node that is found keeps its own kind and note; those passed in serve only a new one. A
  // record without an `id` text is passed over even if its label matches, since edges need an id.
  const std::string key = graph::normalize_label(label);
  for (const store::Record& node : change.nodes.records()) {
    const auto id = json::text(*node, "id");
    if (id && graph::normalize_label(json::text_or(*node, "label")) == key) return std::string(*id);
  }
  Json node = graph::node_record(label, kind, {}, {graph::INTERNAL_SCOPE});
  node["note"] = note;
  return std::string(json::text_or(*change.nodes.insert(std::move(node)), "id"));
}

/// False when the work hub has already joined these nodes by that relation.
bool ensure_graph_edge(graph::Change& change, const std::string& source_id, const std::string& target_id,
                       std::string_view relation) {
  // The result is added up as 0 or 1 in `write_plan`.
  return graph::insert_edge(change, {.source_id = source_id,
                                     .target_id = target_id,
                                     .relation = relation,
                                     .tag = "INFERRED",
                                     .confidence = 0.85,
                                     .chunk_id = "mcp-orchestrator",
                                     .scopes = {graph::INTERNAL_SCOPE}});
}

Recorded write_plan(const Plan& plan) {
  graph::Change change;
  const std::string hub = ensure_graph_node(change, "MCP 작업 지휘", "concept",
                                            "외부 에이전트와 앱 내부 도구를 연결하는 작업 허브");
  const std::string instruction = ensure_graph_node(change, "사용자 작업 지시", "event", plan.instruction);
  const std::string agent = ensure_graph_node(change, plan.agent_label, "concept",
                                              "사용자 지시를 분석하거나 구현하는 외부 작업 에이전트");
  std::vector<std::string> outputs;
  for (const std::string_view label : plan.output_labels)
    outputs.push_back(
        ensure_graph_node(change, label, "process", "MCP 지휘자가 조정 대상으로 식별한 산출물"));

  // After a failed write only the nodes that were there before can be joined.
  const bool nodes_written = change.commit_nodes().has_value();
  // Loaded after the commit, so that an id made above counts only if its node was really stored.
  const store::Snapshot stored = store::load(store::GRAPH_NODES);
  // Nodes that cannot be read are no nodes to join.
  const auto is_stored = [&](const std::string& id) {
    return static_cast<bool>(stored.find(id).value_or(nullptr));
  };
  // These three carry the chain, so without any one of them no edge is added at all. An output is
  // optional: one that is missing is dropped and the others are still joined.
  if (!is_stored(hub) || !is_stored(instruction) || !is_stored(agent)) return {};
  std::erase_if(outputs, [&](const std::string& id) { return !is_stored(id); });

  // Counts only edges that are new. Since instructions share one node, a second plan with the same
  // agent and outputs adds none.
  size_t new_edges = ensure_graph_edge(change, hub, instruction, "receives_instruction");
  new_edges += ensure_graph_edge(change, instruction, agent, "delegates_to");
  for (const std::string& output : outputs)
    new_edges += ensure_graph_edge(change, instruction, output, "adjusts_output");
  const bool edges_written = change.commit_edges().has_value();
  // Nodes that were found count as touched just like new ones: two stored outputs give 3 + 2 = 5,
  // even when nothing had to be written. Edges count only once their commit has succeeded.
  return {.nodes_touched = 3 + outputs.size(),
          .edges_added = edges_written ? new_edges : 0,
          .ok = nodes_written && edges_written};
}

}  // namespace

Json record_plan(const Plan& plan) {
  const Recorded recorded = write_plan(plan);
  return {{"ok", recorded.ok},
          {"nodesTouched", recorded.nodes_touched},
          {"edgesAdded", recorded.edges_added},
          {"stats", graph::stats(graph::INTERNAL_SCOPE)}};
}

}  // namespace mcp
