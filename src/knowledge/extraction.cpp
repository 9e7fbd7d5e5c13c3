#include "knowledge/extraction.h"

#include <condition_variable>
#include <deque>
#include <mutex>

#include "base/stopwatch.h"
#include "base/text.h"
#include "core/log.h"
#include "knowledge/texts.h"
#include "llm/llm.h"
#include "platform/tasks.h"

namespace graph {
namespace {

constexpr std::string_view DEEP_RULE =
    "맥락상 강하게 시사되는 INFERRED 관계도 적극 추출하세요 (최대 신뢰도 0.7).";
constexpr std::string_view PLAIN_RULE = "INFERRED 관계는 확신 있는 경우에만 제한적으로 포함하세요.";

Result<ExtractPayload> ask_for_payload(const ExtractJob& job) {
  llm::ChatRequest request = llm::request_to_active_provider(
      fmt::format(texts::extraction_prompt_txt, fmt::arg("rule", job.deep ? DEEP_RULE : PLAIN_RULE),
                  fmt::arg("schema", texts::extraction_schema_txt), fmt::arg("text", job.chunk.text)));
  request.system = texts::extraction_system_txt;
  request.temperature = 0.1;
  request.max_tokens = 1200;
  request.json_mode = true;
  const llm::ChatResponse response = TRY(llm::complete(request));
  ExtractPayload payload = read_payload(extract_json_block(response.content));
  if (payload.fault && response.ran_out_of_tokens()) *payload.fault += " · 출력 길이 제한에 걸림";
  return payload;
}

/// An exception that left a task would end the process.
Result<ExtractOutcome> extract_guarded(ExtractJob job) {
  try {
    return extract_chunk(std::move(job));
  } catch (const std::exception& error) {
    return fail(error.what());
  }
}

}  // namespace

ExtractOutcome extract_chunk(ExtractJob job) {
  const Stopwatch watch;
  lib::app_log("info", BUILD_LOG,
               fmt::format("[{}/{}] 추출 중 · {} · {} · [{}]", job.position, job.total,
                           job.chunk.title.value_or("(?)"), job.chunk.folder_path.value_or(""),
                           text::join(job.scopes, ",")));
  Result<ExtractPayload> result = ask_for_payload(job);
  return {std::move(job), watch.elapsed_ms(), std::move(result)};
}

/// Outlives the pool for as long as a worker waits for its answer.
struct ExtractionPool::Shared {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<ExtractJob> waiting;
  std::deque<Result<ExtractOutcome>> ended;
  bool interrupted = false;
  bool any_succeeded = false;

  void work() {
    std::unique_lock lock(mutex);
    while (true) {
      // Until a chunk has succeeded, the build may give up at any failure. Till then no job starts before
      // the build has taken every outcome, so that a provider that fails at once is not asked again and
      // again meanwhile.
      changed.wait(lock, [&] { return waiting.empty() || any_succeeded || ended.empty(); });
      if (waiting.empty()) return;
      ExtractJob job = std::move(waiting.front());
      waiting.pop_front();

      lock.unlock();
      Result<ExtractOutcome> outcome = extract_guarded(std::move(job));
      lock.lock();
      if (outcome && outcome->result && !outcome->result->fault) any_succeeded = true;
      ended.push_back(std::move(outcome));
      changed.notify_all();
    }
  }
};

ExtractionPool::ExtractionPool(std::vector<ExtractJob> jobs, size_t concurrency)
    : shared_(std::make_shared<Shared>()), uncollected_(jobs.size()) {
  std::ranges::move(jobs, std::back_inserter(shared_->waiting));

  for (size_t workers = 0; workers < std::min(concurrency, uncollected_); ++workers) {
    const Result<> started = tasks::spawn([shared = shared_] { shared->work(); });
    if (started) continue;
    // Fewer workers only take longer. Without any, every job has failed.
    if (workers == 0) shared_->ended.assign(uncollected_, fail(started.error()));
    break;
  }
}

ExtractionPool::~ExtractionPool() {
  const std::lock_guard lock(shared_->mutex);
  shared_->waiting.clear();
  shared_->changed.notify_all();
}

std::vector<Result<ExtractOutcome>> ExtractionPool::next_ended(Deadline until) {
  std::unique_lock lock(shared_->mutex);
  const auto woken = [&] { return !shared_->ended.empty() || shared_->interrupted; };
  if (until) {
    shared_->changed.wait_until(lock, *until, woken);
  } else {
    shared_->changed.wait(lock, woken);
  }
  std::vector<Result<ExtractOutcome>> outcomes(std::make_move_iterator(shared_->ended.begin()),
                                               std::make_move_iterator(shared_->ended.end()));
  shared_->ended.clear();
  uncollected_ -= outcomes.size();
  shared_->changed.notify_all();
  return outcomes;
}

void ExtractionPool::interrupt() {
  const std::lock_guard lock(shared_->mutex);
  shared_->interrupted = true;
  shared_->changed.notify_all();
}

}  // namespace graph
