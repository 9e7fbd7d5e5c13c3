// Turning the sources into the knowledge graph.
//
// Answers are written together, at most once a second: as soon as they would grow the graph by half, else
// after half a minute, and at the end. A write costs the whole graph, so a build thus writes a few times what
// it keeps rather than the whole graph for every answer. A chunk's mark reaches the disk only after its nodes
// and edges. A build that is stopped or killed loses only the requests in flight and the answers still
// unwritten, and the next one goes on from there.
#pragma once

#include <cstdint>
#include <mutex>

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

/// Waits for a build that is running already. Failed extractions are counted, and so are answers that could
/// not be read whole: what they gave is kept, but their chunks stay unmarked, so that the next build asks
/// again, and a chunk asked again stores no relation twice. Three failures before any success end the build
/// early; it fails only without a credential, without sources, or when the store does.
/// Answers `processedChunks`, `nodesAdded`, `edgesAdded`, `errors`, `skipped`, `errorSamples`, `limitUsed`
/// and `totalChunks`.
Result<Json> build(const BuildOptions& options);

/// Stops the running build, which writes what it has merged and fails with `reason`, and keeps the next
/// from starting while the lock lives. For a change that would take the graph from under a build: relations
/// stored afterwards would point at keywords that are gone, and their chunks would count as done.
[[nodiscard]] std::unique_lock<std::mutex> stop_build(std::string reason);

}  // namespace graph
