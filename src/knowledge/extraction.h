// Asking the LLM for the keywords and relations of source chunks, several at a time. Nothing here touches the
// store.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "base/result.h"
#include "knowledge/extraction_payload.h"
#include "knowledge/graph_rules.h"
#include "knowledge/graph_sources.h"

namespace graph {

/// The source of a build's lines in the application log.
inline constexpr std::string_view BUILD_LOG = "graph.build";

struct ExtractJob {
  SourceChunk chunk;
  std::string hash;
  Scopes scopes;
  /// Number `position` of `total`, counted from 1.
  size_t position = 0;
  size_t total = 0;
  /// Asks for inferred relations more eagerly.
  bool deep = false;
};

struct ExtractOutcome {
  ExtractJob job;
  std::int64_t elapsed_ms = 0;
  /// The completion's error, or what it answered. The faults of an answer that could not be read whole are
  /// in the payload's `fault`.
  Result<ExtractPayload> result;
};

/// Logs its progress and makes one request.
ExtractOutcome extract_chunk(ExtractJob job);

/// Starts the jobs in their order and hands out the outcomes as they end. Destroying the pool does not wait:
/// no further job starts, and what the running ones bring is dropped.
class ExtractionPool {
 public:
  ExtractionPool(std::vector<ExtractJob> jobs, size_t concurrency);
  ExtractionPool(const ExtractionPool&) = delete;
  ~ExtractionPool();

  bool empty() const { return uncollected_ == 0; }

  using Deadline = std::optional<std::chrono::steady_clock::time_point>;

  /// Waits for the next job to end and hands it out with every other that has ended meanwhile, in the order
  /// in which they ended; the pool must not be empty. A job that ended without an outcome is a failure.
  /// Hands out none when the deadline passes first, or once the pool is interrupted.
  std::vector<Result<ExtractOutcome>> next_ended(Deadline until = std::nullopt);

  /// Makes every wait in `next_ended` end at once, from any thread.
  void interrupt();

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
  size_t uncollected_;
};

}  // namespace graph
