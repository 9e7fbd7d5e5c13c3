// How two keywords are connected.
#pragma once

#include "base/result.h"
#include "knowledge/graph_rules.h"

namespace graph {

/// Follows edges in either direction. Answers `found` true with `length` and the `nodes` on the way, or
/// `found` false with `source` and `target`. Fails when a keyword names no node of the scope.
Result<Json> shortest_path(const std::string& source, const std::string& target, const ScopeFilter& scope);

}  // namespace graph
