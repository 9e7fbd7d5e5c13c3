#include "llm/chat_completions.h"

#include <algorithm>

#include "core/build_settings.h"
#include "core/config.h"
#include "llm/failures.h"
#include "llm/openai.h"
#include "llm/wire.h"

namespace llm::chat_completions {
namespace {

constexpr std::chrono::seconds MODEL_LIST_TIMEOUT{15};

struct Service {
  std::string base_url;
  http::Headers headers;
};

Result<std::string> base_url_of(std::string_view provider) {
  if (provider == OPENAI) return openai::api_base_url();
  if (provider == OPENROUTER) return build::settings().openrouterUrl;
  if (provider != VELMONT) return fail("알 수 없는 프로바이더: {}", provider);
  if (const auto& url = config::get().llm.velmont_base_url) return *url;
  return fail(
      "벨몬트랩스 엔드포인트가 설정되지 않았습니다. 관리자에게 문의하거나 다른 프로바이더를 선택해 주세요.");
}

Result<Service> service_of(std::string_view provider) {
  std::string base_url = TRY(base_url_of(provider));
  const std::optional<std::string> key = api_key(provider);
  if (!key) return fail(failures::no_key(provider));
  return Service{std::move(base_url), wire::headers_for(*key)};
}

Json body_of(const ChatRequest& request, std::string_view base_url) {
  Json messages = Json::array();
  if (!request.system.empty()) messages.push_back({{"role", "system"}, {"content", request.system}});
  for (const auto& [role, content] : request.messages)
    messages.push_back({{"role", role}, {"content", content}});

  Json body = {{"model", *request.model}, {"messages", std::move(messages)}};
  body[openai::token_limit_key(base_url)] = openai::token_limit(base_url, *request.model, request.max_tokens);
  if (openai::takes_temperature(base_url, *request.model)) body["temperature"] = request.temperature;
  if (request.json_mode) body["response_format"] = {{"type", "json_object"}};
  return body;
}

Result<Json> answer_in(const http::Response& response, std::string_view provider, const Service& service) {
  Result<Json> answer = json::parse(response.body);
  if (!answer) return fail(failures::unreadable(provider, answer.error()));
  if (const Json* failed = failures::reported_in(*answer))
    return fail(failures::reported(provider, *failed, service.headers));
  return answer;
}

}  // namespace

Result<ChatResponse> complete(const ChatRequest& request, debug_log::Call& log) {
  const std::string& provider = *request.provider;
  const Service service = TRY(service_of(provider));
  http::Request post{.url = service.base_url + "/chat/completions",
                     .headers = service.headers,
                     .body = json::compact(body_of(request, service.base_url)),
                     .timeout = wire::COMPLETION_TIMEOUT};
  const http::Response response = TRY(wire::send(provider, std::move(post), &log));
  log.response(response.status, response.body);

  const Json answer = TRY(answer_in(response, provider, service));
  const Json::array_t& choices = json::list(answer, "choices");
  if (choices.empty()) return fail(failures::unreadable(provider, "choices 없음"));
  const Json& choice = choices.front();
  return ChatResponse{
      .content = std::string(json::text_or(json::member(choice, "message"), "content")),
      .model = std::string(json::text_or(answer, "model", *request.model)),
      .provider = provider,
      .auth_mode = "apikey",
      .finish_reason = std::optional<std::string>(json::text(choice, "finish_reason")),
      .usage = json::member(answer, "usage"),
  };
}

Result<std::vector<std::string>> list_models(std::string_view provider) {
  const Service service = TRY(service_of(provider));
  const http::Response response = TRY(wire::send(
      provider,
      {.url = service.base_url + "/models", .headers = service.headers, .timeout = MODEL_LIST_TIMEOUT}));
  const Json answer = TRY(answer_in(response, provider, service));
  if (!json::member(answer, "data").is_array()) return fail(failures::unreadable(provider, "모델 목록 없음"));

  std::vector<std::string> ids;
  for (const Json& model : json::list(answer, "data")) {
    if (const auto id = json::text(model, "id")) ids.emplace_back(*id);
  }
  std::ranges::sort(ids);
  return ids;
}

}  // namespace llm::chat_completions
