#include "llm/llm.h"

#include "base/stopwatch.h"
#include "core/config.h"
#include "llm/account_backend.h"
#include "llm/chat_completions.h"

namespace llm {
namespace {

ChatRequest with_defaults(ChatRequest request) {
  if (!request.provider) request.provider = config::get().llm.provider;
  if (!request.model || request.model->empty()) request.model = default_model(*request.provider);
  return request;
}

}  // namespace

ChatRequest request_to(const std::string& provider, std::string prompt) {
  return {
      .messages = {{"user", std::move(prompt)}}, .provider = provider, .model = model_for_provider(provider)};
}

ChatRequest request_to_active_provider(std::string prompt) {
  return request_to(active_provider(), std::move(prompt));
}

Result<ChatResponse> complete(const ChatRequest& request) {
  const ChatRequest full = with_defaults(request);
  const bool by_account = has_openai_account(*full.provider);
  debug_log::Call log(*full.provider, by_account ? "complete-oauth-codex" : "complete-apikey");

  const Stopwatch stopwatch;
  Result<ChatResponse> response =
      by_account ? account_backend::complete(full, log) : chat_completions::complete(full, log);
  if (response) {
    response->latency_ms = stopwatch.elapsed_ms();
  } else {
    log.error(response.error());
  }
  return response;
}

Result<std::vector<std::string>> list_models(std::string_view provider) {
  if (!is_provider(provider)) return fail("unknown provider");
  if (!has_openai_account(provider)) return chat_completions::list_models(provider);
  return std::vector<std::string>(account_backend::MODELS.begin(), account_backend::MODELS.end());
}

}  // namespace llm
