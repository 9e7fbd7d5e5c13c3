#include "knowledge/graph_build.h"

#include <algorithm>
#include <chrono>

#include "base/json.h"
#include "base/text.h"
#include "core/log.h"
#include "knowledge/chunk_scopes.h"
#include "knowledge/extraction.h"
#include "knowledge/graph_records.h"
#include "llm/providers.h"

namespace graph {
namespace {

constexpr std::uint64_t DEFAULT_LIMIT = 50;
constexpr std::uint64_t DEFAULT_CONCURRENCY = 4;
constexpr std::uint64_t MAX_CONCURRENCY = 8;
constexpr size_t FAILURES_TO_GIVE_UP = 3;
constexpr size_t MAX_ERROR_SAMPLES = 3;

using Clock = std::chrono::steady_clock;
/// Writes of a small graph come this often at most, and those of a large one at least this often.
constexpr auto SHORTEST_WAIT = std::chrono::seconds(1);
constexpr auto LONGEST_WAIT = std::chrono::seconds(30);

/// The build that runs, for whatever has to stop it.
struct Running {
  /// Held by a build from start to end, and by whoever keeps builds away.
  std::mutex one_at_a_time;
  std::mutex mutex;
  ExtractionPool* pool = nullptr;
  std::optional<std::string> stop;
};

Running& running() {
  static Running state;
  return state;
}

/// Lets `stop_build` reach the pool for as long as it lives.
class Registered {
 public:
  explicit Registered(ExtractionPool& pool) {
    const std::lock_guard lock(running().mutex);
    running().pool = &pool;
    if (running().stop) pool.interrupt();
  }
  Registered(const Registered&) = delete;
  ~Registered() {
    const std::lock_guard lock(running().mutex);
    running().pool = nullptr;
  }

  std::optional<std::string> stop() const {
    const std::lock_guard lock(running().mutex);
    return running().stop;
  }
};

template <class... Args>
void log(std::string_view level, fmt::format_string<Args...> format, Args&&... args) {
  lib::app_log(level, BUILD_LOG, fmt::format(format, std::forward<Args>(args)...));
}

Result<> check_credential() {
  const std::string provider = llm::active_provider();
  if (llm::has_openai_account(provider) || llm::api_key(provider)) return {};
  return fail("{} 인증이 없습니다. ⚙ 설정 탭에서 API 키를 연결하거나 로그인하세요.", provider);
}

class Build {
 public:
  explicit Build(const BuildOptions& options) : options_(options) {}

  Result<Json> run(SourceChunks chunks) {
    total_chunks_ = chunks.size();
    const size_t limit = std::min(options_.limit.value_or(DEFAULT_LIMIT), total_chunks_);
    const size_t concurrency =
        std::clamp<std::uint64_t>(options_.concurrency.value_or(DEFAULT_CONCURRENCY), 1, MAX_CONCURRENCY);
    log("info", "▶ 지식맵 만들기 시작 · 청크 {}/{} · deep={} · 동시 {}개 · force={} · provider={}", limit,
        total_chunks_, options_.deep, concurrency, options_.force_rebuild, llm::active_provider());

    std::vector<ExtractJob> queue = select(std::move(chunks), limit);
    if (skipped_ > 0) log("info", "✓ 이미 처리된 청크 {}개 스킵 (내용 동일)", skipped_);
    if (queue.empty()) {
      log("info", "■ 모든 청크가 최신 상태입니다. 새 자료를 추가하거나 [전체 다시 만들기] 를 사용하세요.");
      return summary(limit);
    }

    const size_t queued = queue.size();
    TRY(extract_and_merge(prepare(std::move(queue)), concurrency));
    log("info", "■ 완료 · 처리 {}/{} · 스킵 {} · 키워드 +{} · 연결 +{} · 오류 {}", processed_, queued,
        skipped_, nodes_added_, edges_added_, errors_);
    return summary(queued);
  }

 private:
  /// Walks backwards, so that a limited build takes the newest material.
  std::vector<ExtractJob> select(SourceChunks chunks, size_t limit) {
    const ProcessedMap marks = options_.force_rebuild ? ProcessedMap() : load_processed();
    std::vector<ExtractJob> queue;
    for (auto chunk = chunks.rbegin(); chunk != chunks.rend() && queue.size() < limit; ++chunk) {
      std::string hash = text_hash(chunk->text);
      if (const auto mark = marks.find(chunk->id); mark != marks.end() && mark->second == hash) {
        ++skipped_;
      } else {
        queue.push_back({.chunk = std::move(*chunk), .hash = std::move(hash), .position = queue.size() + 1});
      }
    }
    return queue;
  }

  /// A blank chunk keeps its place in the numbering, but is not worth a request.
  std::vector<ExtractJob> prepare(std::vector<ExtractJob> queue) const {
    const std::vector<CustomerNames> customers = load_customer_names();
    for (ExtractJob& job : queue) {
      job.scopes = chunk_scopes(job.chunk, customers);
      job.total = queue.size();
      job.deep = options_.deep;
    }
    std::erase_if(queue, [](const ExtractJob& job) { return text::is_blank(job.chunk.text); });
    return queue;
  }

  Result<> extract_and_merge(std::vector<ExtractJob> jobs, size_t concurrency) {
    ExtractionPool pool(std::move(jobs), concurrency);
    const Registered registered(pool);
    while (!pool.empty()) {
      if (const std::optional<std::string> stop = registered.stop()) {
        TRY(write_merged());
        log("warn", "■ 중단 · {}", *stop);
        return fail(*stop);
      }
      std::vector<Result<ExtractOutcome>> ended = pool.next_ended(next_write());
      if (!take(ended)) {
        log("warn", "연속 3회 실패 · 원인이 같을 가능성이 커서 중단합니다");
        break;
      }
      if (const ExtractionPool::Deadline due = next_write(); due && *due <= Clock::now()) TRY(write_merged());
    }
    return write_merged();
  }

  /// False when the build should give up.
  bool take(std::vector<Result<ExtractOutcome>>& ended) {
    for (Result<ExtractOutcome>& outcome : ended) {
      if (!outcome) {
        ++errors_;
        log("error", "[?] join 실패 · {}", outcome.error());
      } else if (outcome->result) {
        take_payload(std::move(*outcome));
        if (errors_ >= FAILURES_TO_GIVE_UP && processed_ == 0) return false;
      } else {
        note_failure(*outcome);
        if (errors_ >= FAILURES_TO_GIVE_UP && processed_ == 0) return false;
      }
    }
    return true;
  }

  /// None while nothing waits to be written. Each write costs the whole graph, so a large graph waits until
  /// it has grown by half, and a small one need not wait long for that.
  ExtractionPool::Deadline next_write() const {
    if (unwritten_.empty()) return std::nullopt;
    return last_write_ + (2 * unwritten_records_ >= stored_records_ ? SHORTEST_WAIT : LONGEST_WAIT);
  }

  /// Nodes and edges first, so that a mark never reaches the disk before what its chunk gave.
  Result<> write_merged() {
    if (unwritten_.empty()) return {};
    Change change;
    std::vector<Mark> marks;
    for (const ExtractOutcome& outcome : unwritten_) {
      const ExtractPayload& payload = *outcome.result;
      merge(change, outcome.job, payload);
      // A faulty answer is kept for what it gave, and its chunk asked again by the next build.
      if (payload.fault) continue;
      marks.push_back({.chunk_id = outcome.job.chunk.id,
                       .hash = outcome.job.hash,
                       .nodes = payload.nodes.size(),
                       .edges = payload.edges.size()});
    }
    TRY(change.commit());
    TRY(mark_processed(marks));
    stored_records_ = change.nodes.records().size() + change.edges.records().size();
    unwritten_.clear();
    unwritten_records_ = 0;
    last_write_ = Clock::now();
    return {};
  }

  void note_failure(const ExtractOutcome& outcome) { note_error(outcome, outcome.result.error()); }

  void note_error(const ExtractOutcome& outcome, std::string_view message) {
    ++errors_;
    log("error", "[{}/{}] 실패 ({}ms) · {}", outcome.job.position, outcome.job.total, outcome.elapsed_ms,
        text::first_chars(message, 200));
    if (error_samples_.size() < MAX_ERROR_SAMPLES)
      error_samples_.emplace_back(text::first_chars(message, 160));
  }

  void take_payload(ExtractOutcome outcome) {
    const ExtractPayload& payload = *outcome.result;
    log("info", "  ↳ [{}/{}] 완료 ({}ms) · 키워드 {}개 · 연결 {}개", outcome.job.position, outcome.job.total,
        outcome.elapsed_ms, payload.nodes.size(), payload.edges.size());
    if (payload.fault)
      note_error(outcome, *payload.fault);
    else
      ++processed_;
    unwritten_records_ += payload.nodes.size() + payload.edges.size();
    unwritten_.push_back(std::move(outcome));
  }

  void merge(Change& change, const ExtractJob& job, const ExtractPayload& payload) {
    const size_t known_labels = labels_.size();
    const auto node_id = [&](std::string_view label, std::string_view kind) {
      return upsert_node(change, label, kind, job.chunk.id, job.scopes, labels_);
    };

    for (const ExtractedNode& node : payload.nodes) {
      if (!text::is_blank(node.label)) node_id(node.label, normalize_kind(node.kind));
    }
    for (const ExtractedEdge& edge : payload.edges) {
      if (!is_relation(edge.source, edge.target)) continue;
      const std::string_view tag = normalize_tag(edge.tag);
      // A chunk that is asked again, after a faulty answer or a forced rebuild, stores no relation twice.
      edges_added_ += insert_edge(change, {.source_id = node_id(edge.source, OTHER_KIND),
                                           .target_id = node_id(edge.target, OTHER_KIND),
                                           .relation = edge.relation,
                                           .tag = tag,
                                           .confidence = normalize_confidence(edge.confidence, tag),
                                           .chunk_id = job.chunk.id,
                                           .scopes = job.scopes});
    }
    nodes_added_ += labels_.size() - known_labels;
  }

  Json summary(size_t limit_used) const {
    return {{"processedChunks", processed_}, {"nodesAdded", nodes_added_},
            {"edgesAdded", edges_added_},    {"errors", errors_},
            {"skipped", skipped_},           {"errorSamples", error_samples_},
            {"limitUsed", limit_used},       {"totalChunks", total_chunks_}};
  }

  const BuildOptions& options_;
  LabelIndex labels_ = load_label_index();
  std::uint64_t total_chunks_ = 0;
  size_t processed_ = 0;
  size_t nodes_added_ = 0;
  size_t edges_added_ = 0;
  size_t errors_ = 0;
  size_t skipped_ = 0;
  std::vector<std::string> error_samples_;

  /// Merged and counted, but not yet written.
  std::vector<ExtractOutcome> unwritten_;
  size_t unwritten_records_ = 0;
  size_t stored_records_ = labels_.size() + store::load(store::GRAPH_EDGES).size();
  Clock::time_point last_write_ = Clock::now();
};

}  // namespace

Result<Json> build(const BuildOptions& options) {
  // Side by side, two builds would pay for the same chunks and each make its own node for a new keyword.
  const std::lock_guard lock(running().one_at_a_time);

  TRY(check_credential());
  // Each write of the build reads what the one before it left.
  const store::Keeping nodes_kept(store::GRAPH_NODES);
  const store::Keeping edges_kept(store::GRAPH_EDGES);
  TRY(repair());
  SourceChunks chunks = gather_sources(options.folder_paths);
  build_chunk_scope_filter(chunks, options.scope);
  if (chunks.empty()) {
    return fail(
        "선택한 소스에 청크가 없습니다. 자료 폴더를 연결하거나 지식팩을 다운로드하고, 소스 체크박스를 "
        "확인하세요.");
  }
  return Build(options).run(std::move(chunks));
}

std::unique_lock<std::mutex> stop_build(std::string reason) {
  Running& state = running();
  {
    const std::lock_guard lock(state.mutex);
    state.stop = std::move(reason);
    if (state.pool) state.pool->interrupt();
  }
  std::unique_lock no_build(state.one_at_a_time);
  const std::lock_guard lock(state.mutex);
  state.stop.reset();
  return no_build;
}

}  // namespace graph
