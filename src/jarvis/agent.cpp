#include "jarvis/agent.h"

#include <deque>
#include <memory>
#include <mutex>

#include "base/crypto.h"
#include "base/json.h"
#include "base/text.h"
#include "core/config.h"
#include "jarvis/catalogue.h"
#include "jarvis/texts.h"
#include "jarvis/tools.h"
#include "llm/failures.h"
#include "llm/openai.h"
#include "llm/providers.h"
#include "llm/wire.h"

namespace jarvis::agent {
namespace {

constexpr int MAX_TURNS = 8;
/// One message of the model's may ask for hundreds of calls; more than this are answered as refused.
constexpr size_t MAX_CALLS_PER_TURN = 8;
/// Runs left waiting for the owner, say on a screen that was closed, are forgotten oldest first.
constexpr size_t MAX_WAITING_RUNS = 16;
constexpr std::chrono::seconds TIMEOUT{60};
constexpr size_t MAX_RESULT_CHARS = 8000;
constexpr std::string_view AWAITING = "awaiting-approval";

/// Why a run ends without an answer, or pauses for the owner.
struct Stop {
  std::string_view reason;
  std::string text;
  std::string_view step_kind = "error";
  std::optional<int> status;
};

template <class T>
using Outcome = std::expected<T, Stop>;

std::unexpected<Stop> stop(Stop why) {
  return std::unexpected(std::move(why));
}

/// A call that waits for the owner.
struct Pending {
  std::string action_id;
  /// Its place among the calls of its turn.
  size_t slot;
  std::string name;
  Json args;
  tools::Approval approval;
};

/// A run, from its first request to its end. Between the owner's answers it waits in the registry below.
struct Run {
  std::string id = crypto::new_uuid();
  std::mutex mutex;
  http::Headers headers;
  Json request;
  tools::Session session;
  int turns = 0;
  /// The steps since the last answer to the page.
  Json steps = Json::array();
  /// The turn in progress: each call's id, and what the model is told of it once that is known.
  std::vector<std::string> call_ids;
  std::vector<std::optional<std::string>> told;
  std::vector<Pending> pending;
  /// Cards shown again because what their call would do changed while they waited.
  int reissued = 0;
};

class WaitingRuns {
 public:
  void keep(std::shared_ptr<Run> run) {
    const std::lock_guard lock(mutex_);
    runs_.push_back(std::move(run));
    if (runs_.size() > MAX_WAITING_RUNS) runs_.pop_front();
  }

  std::shared_ptr<Run> find(std::string_view id) const {
    const std::lock_guard lock(mutex_);
    for (const auto& run : runs_) {
      if (run->id == id) return run;
    }
    return nullptr;
  }

  void forget(std::string_view id) {
    const std::lock_guard lock(mutex_);
    std::erase_if(runs_, [&](const auto& run) { return run->id == id; });
  }

 private:
  mutable std::mutex mutex_;
  std::deque<std::shared_ptr<Run>> runs_;
};

WaitingRuns& waiting_runs() {
  static WaitingRuns runs;
  return runs;
}

Outcome<http::Headers> openai_headers() {
  const std::string& provider = config::get().llm.provider;
  if (provider != llm::OPENAI) {
    return stop(
        {.reason = "provider-unsupported",
         .text = provider +
                 " 프로바이더에서는 zud 에이전트가 동작하지 않습니다. OpenAI 키/ChatGPT 로그인이 필요합니다.",
         .step_kind = "info"});
  }
  Result<http::Headers> headers = llm::openai::agent_auth_headers();
  if (!headers) return stop({"no-key", headers.error()});
  return std::move(*headers);
}

Json first_request(const std::string& model, const std::string& user_text) {
  Json request = {{"model", model},
                  {"messages",
                   {{{"role", "system"}, {"content", texts::system_prompt_txt}},
                    {{"role", "user"}, {"content", user_text}}}},
                  {"tools", tools::tool_specs()},
                  {"tool_choice", "auto"}};
  if (llm::openai::takes_temperature(llm::openai::api_base_url(), model)) request["temperature"] = 0.1;
  return request;
}

/// The model's next message; null when the answer holds none. The body holds the company's records and the
/// headers the account id, so the request keeps to the rules of every request to a provider.
Outcome<Json> ask_model(const http::Headers& headers, const Json& request) {
  const auto response = llm::wire::exchange({.url = llm::openai::api_base_url() + "/chat/completions",
                                             .headers = headers,
                                             .body = json::compact(request),
                                             .timeout = TIMEOUT});
  const int status = response ? response->status : response.error().status;
  if (!response && status == 0)
    return stop({"llm-error", "AI 호출 실패: " + llm::failures::transport(llm::OPENAI, response.error())});
  if (!http::is_success(status)) {
    // A body that could not be read counts as empty.
    const http::Response refused = response ? *response : http::Response{.status = status};
    return stop(
        {.reason = "llm-error",
         .text = fmt::format("AI 호출 실패 (HTTP {}): {}", status, llm::failures::refusal(refused, headers)),
         .status = status});
  }
  if (!response)
    return stop(
        {"parse-error", "응답 파싱 실패: " + llm::failures::transport(llm::OPENAI, response.error())});

  const Result<Json> answer = json::parse(response->body);
  if (!answer) return stop({"parse-error", "응답 파싱 실패: " + answer.error()});
  if (const Json* failed = llm::failures::reported_in(*answer))
    return stop({"llm-error", "AI 호출 실패: " + llm::failures::reported(llm::OPENAI, *failed, headers)});
  const Json::array_t& choices = json::list(*answer, "choices");
  return choices.empty() ? Json() : json::member(choices.front(), "message");
}

/// What the page may offer the user after this tool.
Json hint_for(std::string_view tool, const Json& result) {
  if (tool != "saveQuotation") return nullptr;
  return {{"openQuotationId", json::member(result, "quotationId")}};
}

std::string error_for_model(std::string_view error) {
  return json::compact(Json{{"error", error}});
}

/// Runs the tool, records the call and its outcome as steps, and returns what the model is told.
std::string call_tool(platform::Desktop& desktop, Run& run, std::string_view name, const Json& args) {
  run.steps.push_back({{"kind", "toolStart"}, {"name", name}, {"args", args}});
  const Result<Json> result = tools::execute(desktop, name, args, run.session);
  if (!result) {
    run.steps.push_back({{"kind", "toolError"}, {"name", name}, {"error", result.error()}});
    return error_for_model(result.error());
  }
  run.steps.push_back({{"kind", "toolResult"},
                       {"name", name},
                       {"result", tools::summarize_result(name, *result)},
                       {"hint", hint_for(name, *result)}});
  return std::string(text::first_chars(json::compact(*result), MAX_RESULT_CHARS));
}

/// The call's arguments, cleaned as every text that a model answers is: a name with a zero-width space or an
/// override in it would otherwise pass for another on the card and in the records.
Json arguments_of(const Json& function) {
  Json args = json::parse(json::text_or(function, "arguments")).value_or(Json::object());
  json::remove_controls(args, {"name", "customerName", "query", "customerId", "draftId"});
  return args;
}

/// Runs the calls of the model's message that need nobody, keeps the others for the owner, and refuses
/// those beyond the limit.
void start_turn(platform::Desktop& desktop, Run& run, const Json::array_t& calls) {
  for (size_t slot = 0; slot < calls.size(); ++slot) {
    run.call_ids.emplace_back(json::text_or(calls[slot], "id"));
    if (slot >= MAX_CALLS_PER_TURN) {
      run.told.emplace_back(error_for_model(fmt::format(
          "거절됨: 한 번에 도구는 {}개까지만 실행합니다. 꼭 필요하면 다음 답에서 다시 요청하세요.",
          MAX_CALLS_PER_TURN)));
      continue;
    }
    const Json& function = json::member(calls[slot], "function");
    const std::string name(json::text_or(function, "name"));
    const Json args = arguments_of(function);
    std::optional<tools::Approval> approval = tools::approval(desktop, name, args, run.session);
    if (!approval) {
      run.told.emplace_back(call_tool(desktop, run, name, args));
      continue;
    }
    run.told.emplace_back(std::nullopt);
    run.pending.push_back({.action_id = fmt::format("{}-{}", run.turns, slot + 1),
                           .slot = slot,
                           .name = name,
                           .args = args,
                           .approval = std::move(*approval)});
  }
  if (calls.size() > MAX_CALLS_PER_TURN) {
    run.steps.push_back(
        {{"kind", "toolError"},
         {"name", fmt::format("{}개 초과", MAX_CALLS_PER_TURN)},
         {"error",
          fmt::format("한 번에 도구는 {}개까지만 실행합니다. 나머지 {}개 호출은 실행하지 않았습니다.",
                      MAX_CALLS_PER_TURN, calls.size() - MAX_CALLS_PER_TURN)}});
  }
}

/// Tells the model of every call of the turn, once the owner has answered for all that waited.
bool finish_turn(Run& run) {
  if (!run.pending.empty()) return false;
  Json& messages = run.request["messages"];
  for (size_t slot = 0; slot < run.call_ids.size(); ++slot) {
    messages.push_back(
        {{"role", "tool"}, {"tool_call_id", run.call_ids[slot]}, {"content", run.told[slot].value_or("")}});
  }
  run.call_ids.clear();
  run.told.clear();
  return true;
}

/// The model's final answer, unless the run stops or waits for the owner first.
Outcome<std::string> converse(platform::Desktop& desktop, Run& run) {
  while (finish_turn(run)) {
    if (run.turns == MAX_TURNS)
      return stop({"max-steps", fmt::format("최대 {} 단계까지 진행했지만 완료하지 못했습니다.", MAX_TURNS)});
    ++run.turns;
    const Json message = TRY(ask_model(run.headers, run.request));
    const Json::array_t& calls = json::list(message, "tool_calls");
    if (calls.empty()) return std::string(json::text_or(message, "content", "(응답 없음)"));

    run.request["messages"].push_back(message);
    start_turn(desktop, run, calls);
  }
  return stop({.reason = AWAITING});
}

Json pending_view(const Run& run) {
  Json pending = Json::array();
  for (const Pending& action : run.pending) {
    Json view = action.approval.card;
    view["actionId"] = action.action_id;
    view["name"] = action.name;
    pending.push_back(std::move(view));
  }
  return pending;
}

/// The answer to the page: the steps since the last one, and how the run ended or what it waits for.
Json answer(Run& run, const Outcome<std::string>& outcome) {
  Json steps = std::exchange(run.steps, Json::array());
  if (outcome) {
    steps.push_back({{"kind", "final"}, {"text", *outcome}});
    return {{"ok", true}, {"finalAnswer", *outcome}, {"steps", std::move(steps)}};
  }

  const Stop& stopped = outcome.error();
  if (stopped.reason == AWAITING) {
    return {{"ok", false},
            {"reason", AWAITING},
            {"runId", run.id},
            {"pending", pending_view(run)},
            {"steps", std::move(steps)}};
  }
  steps.push_back({{"kind", stopped.step_kind}, {"text", stopped.text}});
  Json result = {{"ok", false}, {"reason", stopped.reason}, {"steps", std::move(steps)}};
  if (stopped.status) result["status"] = *stopped.status;
  return result;
}

Outcome<std::string> begin(platform::Desktop& desktop, Run& run, const std::string& model,
                           const std::string& user_text) {
  run.headers = TRY(openai_headers());
  run.request = first_request(model, user_text);
  return converse(desktop, run);
}

bool waits(const Outcome<std::string>& outcome) {
  return !outcome && outcome.error().reason == AWAITING;
}

/// Works the approved call out again. When it would now do other than its card said (a customer was made,
/// trashed or restored meanwhile, or the draft was saved by another card), it waits again under a new card
/// that says what it would do now. A call that now needs nobody runs.
bool reissue_if_changed(platform::Desktop& desktop, Run& run, const Pending& decided) {
  std::optional<tools::Approval> now = tools::approval(desktop, decided.name, decided.args, run.session);
  if (!now || now->plan == decided.approval.plan) return false;
  run.steps.push_back(
      {{"kind", "info"},
       {"text", fmt::format("「{}」 확인을 기다리는 동안 내용이 바뀌어 실행하지 않았습니다. 새 "
                            "확인을 보고 다시 골라 주세요.",
                            json::text_or(now->card, "title"))}});
  run.pending.push_back({.action_id = fmt::format("{}-{}-{}", run.turns, decided.slot + 1, ++run.reissued),
                         .slot = decided.slot,
                         .name = decided.name,
                         .args = decided.args,
                         .approval = std::move(*now)});
  return true;
}

}  // namespace

Json run(platform::Desktop& desktop, const std::optional<std::string>& model, const std::string& user_text) {
  const auto run = std::make_shared<Run>();
  const std::lock_guard lock(run->mutex);
  const Outcome<std::string> outcome =
      begin(desktop, *run, model.value_or(llm::default_model(llm::OPENAI)), user_text);
  if (waits(outcome)) waiting_runs().keep(run);
  return answer(*run, outcome);
}

Result<Json> decide(platform::Desktop& desktop, const std::string& run_id, const std::string& action_id,
                    bool approve) {
  const std::shared_ptr<Run> run = waiting_runs().find(run_id);
  if (!run) return fail("이 요청은 이미 끝났거나 더는 기다리지 않습니다. 다시 요청해 주세요.");
  const std::lock_guard lock(run->mutex);
  const auto action = std::ranges::find(run->pending, action_id, &Pending::action_id);
  if (action == run->pending.end()) return fail("이미 답한 확인입니다: {}", action_id);

  const Pending decided = std::move(*action);
  run->pending.erase(action);
  if (approve && reissue_if_changed(desktop, *run, decided)) {
    Json answered = answer(*run, stop({.reason = AWAITING}));
    answered["replaced"] = action_id;
    return answered;
  }
  if (approve) {
    run->session.approved = &decided.approval.plan;
    run->told[decided.slot] = call_tool(desktop, *run, decided.name, decided.args);
    run->session.approved = nullptr;
  } else {
    run->steps.push_back(
        {{"kind", "toolError"}, {"name", decided.name}, {"error", "사용자가 취소했습니다."}});
    run->told[decided.slot] = error_for_model("사용자가 실행을 취소했습니다. 같은 호출을 되풀이하지 마세요.");
  }
  // The run stays findable meanwhile: an answer to another of its cards waits for this one, then goes on.
  const Outcome<std::string> outcome = converse(desktop, *run);
  if (!waits(outcome)) waiting_runs().forget(run_id);
  return answer(*run, outcome);
}

}  // namespace jarvis::agent
