// The work hub: plans, by keywords alone, where an instruction would go. It starts no agent and calls no LLM.
#pragma once

#include <optional>
#include <string>

#include "base/json_fwd.h"

namespace mcp {

/// Answers the `agent` ("codex" or "claude"), the `outputActions` that the text concerns, the `uiActions` for
/// the page, and as `graphUpdate` how the plan was recorded in the knowledge graph. Writes one audit entry
/// and never fails. Both switches are on unless they are given.
Json run_instruction(const std::string& instruction, const std::optional<std::string>& preferred_agent,
                     std::optional<bool> expand_graph, std::optional<bool> adjust_outputs);

}  // namespace mcp
