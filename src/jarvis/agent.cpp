#include "jarvis/agent.h"

#include "base/json.h"
#include "base/text.h"
#include "core/config.h"
#include "jarvis/catalogue.h"
#include "jarvis/texts.h"
#include "jarvis/tools.h"
#include "llm/masking.h"
#include "llm/openai.h"
#include "llm/providers.h"

namespace jarvis::agent {
namespace {

constexpr int MAX_TURNS = 8;
constexpr std::chrono::seconds TIMEOUT{60};
constexpr size_t MAX_RESULT_CHARS = 8000;

/// Why a run ends without an answer.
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

/// The model's next message; null when the answer holds none.
Outcome<Json> ask_model(const http::Headers& headers, const Json& request) {
  const auto response = http::send({.url = llm::openai::api_base_url() + "/chat/completions",
                                    .headers = headers,
                                    .body = json::compact(request),
                                    .timeout = TIMEOUT,
                                    // The body holds the company's records and the headers the account id.
                                    .follow_redirects = false});
  const int status = response ? response->status : response.error().status;
  if (!response && status == 0) return stop({"llm-error", "AI 호출 실패: " + response.error().message});
  if (!http::is_success(status)) {
    const std::string body = response ? llm::mask_credentials(response->body, headers) : "";
    return stop({.reason = "llm-error",
                 .text = fmt::format("AI 호출 실패 (HTTP {}): {}", status, body),
                 .status = status});
  }

  const Result<Json> answer = response ? json::parse(response->body) : fail(response.error().message);
  if (!answer) return stop({"parse-error", "응답 파싱 실패: " + answer.error()});
  const Json::array_t& choices = json::list(*answer, "choices");
  return choices.empty() ? Json() : json::member(choices.front(), "message");
}

/// What the page may offer the user after this tool.
Json hint_for(std::string_view tool, const Json& result) {
  if (tool != "saveQuotation") return nullptr;
  return {{"openQuotationId", json::member(result, "quotationId")}};
}

/// Records the call and its outcome as steps, and returns what the model is told.
std::string call_tool(platform::Desktop& desktop, const Json& function, Json& steps) {
  const std::string_view name = json::text_or(function, "name");
  const Json args = json::parse(json::text_or(function, "arguments")).value_or(Json::object());
  steps.push_back({{"kind", "toolStart"}, {"name", name}, {"args", args}});

  const Result<Json> result = tools::execute(desktop, name, args);
  if (!result) {
    steps.push_back({{"kind", "toolError"}, {"name", name}, {"error", result.error()}});
    return json::compact(Json{{"error", result.error()}});
  }
  steps.push_back({{"kind", "toolResult"},
                   {"name", name},
                   {"result", tools::summarize_result(name, *result)},
                   {"hint", hint_for(name, *result)}});
  return std::string(text::first_chars(json::compact(*result), MAX_RESULT_CHARS));
}

/// The model's final answer.
Outcome<std::string> converse(platform::Desktop& desktop, Json request, Json& steps) {
  const http::Headers headers = TRY(openai_headers());
  Json& messages = request["messages"];
  for (int turn = 0; turn < MAX_TURNS; ++turn) {
    const Json message = TRY(ask_model(headers, request));
    const Json::array_t& calls = json::list(message, "tool_calls");
    if (calls.empty()) return std::string(json::text_or(message, "content", "(응답 없음)"));

    messages.push_back(message);
    for (const Json& call : calls) {
      const std::string content = call_tool(desktop, json::member(call, "function"), steps);
      messages.push_back(
          {{"role", "tool"}, {"tool_call_id", json::text_or(call, "id")}, {"content", content}});
    }
  }
  return stop({"max-steps", fmt::format("최대 {} 단계까지 진행했지만 완료하지 못했습니다.", MAX_TURNS)});
}

}  // namespace

Json run(platform::Desktop& desktop, const std::optional<std::string>& model, const std::string& user_text) {
  Json steps = Json::array();
  const Outcome<std::string> answer =
      converse(desktop, first_request(model.value_or(llm::default_model(llm::OPENAI)), user_text), steps);
  if (answer) {
    steps.push_back({{"kind", "final"}, {"text", *answer}});
    return {{"ok", true}, {"finalAnswer", *answer}, {"steps", std::move(steps)}};
  }

  const Stop& stopped = answer.error();
  steps.push_back({{"kind", stopped.step_kind}, {"text", stopped.text}});
  Json result = {{"ok", false}, {"reason", stopped.reason}, {"steps", std::move(steps)}};
  if (stopped.status) result["status"] = *stopped.status;
  return result;
}

}  // namespace jarvis::agent
