// The work hub's trace in the knowledge graph: hub → instruction → agent, and instruction → each output.
#pragma once

#include <string_view>
#include <vector>

#include "base/json_fwd.h"

namespace mcp {

struct Plan {
  /// All instructions share one node, which keeps the text of the first.
  std::string_view instruction;
  std::string_view agent_label;
  std::vector<std::string_view> output_labels;
};

/// Adds the nodes and edges that the graph lacks, with at most one write per collection. Answers
/// `nodesTouched`, `edgesAdded` and the internal scope's `stats`. When a write fails, `ok` is false and what
/// was not stored is not counted.
Json record_plan(const Plan& plan);

}  // namespace mcp
