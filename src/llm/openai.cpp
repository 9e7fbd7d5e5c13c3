#include "llm/openai.h"

#include "base/regex.h"
#include "core/config.h"
#include "llm/account.h"
#include "llm/failures.h"
#include "llm/providers.h"
#include "llm/wire.h"

namespace llm::openai {
namespace {

bool is_own_service(std::string_view base_url) {
  static const Regex ADDRESS(R"((?i)^https?://api\.openai\.com(?::\d+)?(?:/|$))");
  return ADDRESS.found_in(base_url);
}

/// The "o" series, and the "gpt" series from the fifth generation on; "ft:" marks a fine-tuned one.
bool is_reasoning_model(std::string_view model) {
  static const Regex NAME(R"(^(?:ft:)?(?:o[1-9]|gpt-(?:[5-9]|[1-9][0-9])))");
  return NAME.found_in(model);
}

/// OpenAI's own service over TLS: the one that issued the account's tokens, and so the only one they may
/// reach.
bool is_token_issuer(std::string_view base_url) {
  static const Regex ADDRESS(R"((?i)^https://api\.openai\.com(?::443)?(?:/|$))");
  return ADDRESS.found_in(base_url);
}

Result<http::Headers> credential_headers() {
  const std::string base_url = api_base_url();
  const bool has_account = has_openai_account(OPENAI);
  if (has_account && is_token_issuer(base_url)) {
    http::Headers headers = TRY(account::request_headers());
    headers.emplace_back("OpenAI-Beta", "responses-2024-12-17");
    return headers;
  }
  if (const auto key = api_key(OPENAI)) return wire::headers_for(*key);
  if (has_account) {
    return fail(
        "ChatGPT 계정의 토큰은 OpenAI 에만 보냅니다. 설정된 주소 {} 에 쓸 OpenAI API 키를 등록하거나, "
        "설정 파일에서 llm.openai.baseUrl 을 지우세요.",
        base_url);
  }
  return fail(failures::no_key(OPENAI));
}

}  // namespace

std::string api_base_url() {
  return config::get().llm.openai_base_url.value_or("https://api.openai.com/v1");
}

Result<http::Headers> agent_auth_headers() {
  http::Headers headers = TRY(credential_headers());
  TRY(http::check_headers(headers));
  return headers;
}

bool takes_temperature(std::string_view base_url, std::string_view model) {
  return !is_own_service(base_url) || !is_reasoning_model(model);
}

std::string_view token_limit_key(std::string_view base_url) {
  return is_own_service(base_url) ? "max_completion_tokens" : "max_tokens";
}

std::uint32_t token_limit(std::string_view base_url, std::string_view model, std::uint32_t cap) {
  return is_own_service(base_url) && is_reasoning_model(model) ? cap + REASONING_TOKENS : cap;
}

}  // namespace llm::openai
