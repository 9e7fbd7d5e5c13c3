#include "llm/llm.h"

#include <algorithm>

#include "base/stopwatch.h"
#include "core/config.h"
#include "llm/account_backend.h"
#include "llm/chat_completions.h"

namespace llm {
namespace {

/// The account's service refuses every model but its own, so the default for a key serves it only when it is
/// one of them.
std::string default_model_for(std::string_view provider, bool by_account) {
  std::string model = default_model(provider);
  if (!by_account || std::ranges::find(account_backend::MODELS, model) != account_backend::MODELS.end())
    return model;
  return std::string(account_backend::MODELS.front());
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
  ChatRequest full = request;
  if (!full.provider) full.provider = config::get().llm.provider;
  const bool by_account = has_openai_account(*full.provider);
  if (!full.model || full.model->empty()) full.model = default_model_for(*full.provider, by_account);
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
