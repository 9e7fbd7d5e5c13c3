// Turning the sources into the knowledge graph.
//
// Each chunk is merged and marked as soon as its extraction ends, together with those that ended while the
// last ones were being written. A build that is stopped or killed loses only the requests in flight and the
// answers still unwritten, and the next one goes on from there.
#pragma once

#include <cstdint>

#include "base/result.h"
#include "knowledge/graph_rules.h"

namespace graph {

struct BuildOptions {
  /// How many new or changed chunks to extract, counted from the end of the sources; 50 when not given.
  std::optional<std::uint64_t> limit;
  bool deep = false;
  /// See `gather_sources`.
  std::vector<std::string> folder_paths;
  /// Requests at a time, held to 1 to 8; 4 when not given.
  std::optional<std::uint64_t> concurrency;
  /// Extracts unchanged chunks too. It removes nothing, so their edges are stored again.
  bool force_rebuild = false;
  ScopeFilter scope;
};

/// Waits for a build that is running already. Failed extractions are counted, and three of them before any
/// success end the build early; it fails only without a credential, without sources, or when the store does.
/// Answers `processedChunks`, `nodesAdded`, `edgesAdded`, `errors`, `skipped`, `errorSamples`, `limitUsed`
/// and `totalChunks`.
Result<Json> build(const BuildOptions& options);

}  // namespace graph
