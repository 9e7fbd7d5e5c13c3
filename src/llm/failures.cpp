#include "llm/failures.h"

#include "base/json.h"
#include "base/text.h"
#include "llm/masking.h"
#include "llm/providers.h"

namespace llm::failures {
namespace {

constexpr size_t MAX_MESSAGE_CHARS = 500;

std::string_view name_of(std::string_view provider) {
  if (provider == OPENAI) return "OpenAI";
  return provider == OPENROUTER ? "OpenRouter" : "벨몬트랩스";
}

std::string_view advice_for(int status) {
  switch (status) {
    case 401:
      return "인증에 실패했습니다. 설정에서 API 키를 확인하거나 다시 로그인해 주세요.";
    case 402:
      return "크레딧이 부족합니다. 결제 상태를 확인해 주세요.";
    case 403:
      return "접근이 거부되었습니다. 계정의 권한을 확인해 주세요.";
    case 404:
      return "모델 또는 주소를 찾을 수 없습니다. 설정에서 모델을 확인해 주세요.";
    case 429:
      return "요청 한도를 초과했습니다. 잠시 후 다시 시도하거나 사용량을 확인해 주세요.";
    default:
      return status >= 500 ? "서버에 문제가 있습니다. 잠시 후 다시 시도해 주세요." : "요청이 거부되었습니다.";
  }
}

std::string_view advice_for(http::Failure::Kind kind) {
  using enum http::Failure::Kind;
  switch (kind) {
    case Connect:
      return "서버에 연결하지 못했습니다. 네트워크를 확인해 주세요.";
    case Tls:
      return "서버와 보안 연결을 맺지 못했습니다.";
    case Timeout:
      return "응답 시간이 초과되었습니다. 잠시 후 다시 시도해 주세요.";
    default:
      return "통신에 실패했습니다.";
  }
}

std::string with_message(std::string lead, std::string_view message, const http::Headers& sent) {
  if (text::is_blank(message)) return lead;
  const std::string masked = mask_credentials(text::trim(message), sent);
  return fmt::format("{} — {}", lead, text::first_chars(masked, MAX_MESSAGE_CHARS));
}

}  // namespace

std::string no_key(std::string_view provider) {
  if (provider == OPENAI) return "OpenAI 인증이 설정되지 않았습니다.";
  return fmt::format("{} API 키가 설정되지 않았습니다.", name_of(provider));
}

std::string local_shortage(std::string_view lead, std::string_view cause) {
  return fmt::format("{} 이 컴퓨터의 자원이 모자랍니다. 다른 프로그램을 닫거나 앱을 다시 시작해 주세요. ({})",
                     lead, cause);
}

std::string transport(std::string_view provider, const http::Failure& failure) {
  if (failure.kind == http::Failure::Kind::Shortage)
    return local_shortage(fmt::format("{} 요청을 보내지 못했습니다.", name_of(provider)), failure.message);
  return fmt::format("{} {} ({})", name_of(provider), advice_for(failure.kind), failure.message);
}

std::string refused(std::string_view provider, const http::Response& response, const http::Headers& sent) {
  const Json answer = json::parse(response.body).value_or(Json());
  // A gateway's HTML page is no message; a line of plain text is.
  const bool is_plain = answer.is_null() && !text::trim(response.body).starts_with('<');
  return with_message(
      fmt::format("{} {} (HTTP {})", name_of(provider), advice_for(response.status), response.status),
      is_plain ? response.body : message_in(answer), sent);
}

std::string reported(std::string_view provider, const Json& answer, const http::Headers& sent) {
  return with_message(fmt::format("{} 응답 생성에 실패했습니다.", name_of(provider)), message_in(answer),
                      sent);
}

std::string unreadable(std::string_view provider, std::string_view why) {
  return fmt::format("{} 응답을 읽지 못했습니다. ({})", name_of(provider), why);
}

std::string_view message_in(const Json& answer) {
  if (const auto message = json::text(json::member(answer, "error"), "message")) return *message;
  for (const std::string_view key : {"error_description", "message", "detail", "error"}) {
    if (const auto message = json::text(answer, key)) return *message;
  }
  return "";
}

}  // namespace llm::failures
