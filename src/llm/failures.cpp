#include "llm/failures.h"

#include "base/json.h"
#include "base/text.h"
#include "llm/masking.h"
#include "llm/providers.h"
#include "llm/wire.h"

namespace llm::failures {
namespace {

constexpr size_t MAX_MESSAGE_CHARS = 500;
constexpr size_t MAX_ADDRESS_CHARS = 200;

std::string_view name_of(std::string_view provider) {
  if (provider == OPENAI) return "OpenAI";
  return provider == OPENROUTER ? "OpenRouter" : "벨몬트랩스";
}

/// "30초 뒤에", or "잠시 후" when the server did not say.
std::string when_to_retry(std::chrono::seconds wait) {
  const std::int64_t seconds = wait.count();
  if (seconds <= 0) return "잠시 후";
  if (seconds < 60) return fmt::format("{}초 뒤에", seconds);
  const std::int64_t minutes = (seconds + 59) / 60;
  if (minutes < 60) return fmt::format("{}분 뒤에", minutes);
  if (minutes % 60 == 0) return fmt::format("{}시간 뒤에", minutes / 60);
  return fmt::format("{}시간 {}분 뒤에", minutes / 60, minutes % 60);
}

std::string redirected(const http::Response& response, const http::Headers& sent) {
  const std::string url = mask_credentials(http::without_credentials(response.redirect_url), sent);
  const std::string where =
      url.empty() ? "다른 주소" : fmt::format("다른 주소({})", text::first_chars(url, MAX_ADDRESS_CHARS));
  return fmt::format(
      "서버가 요청을 {}로 보냈지만, 인증 정보와 요청 내용을 지키기 위해 따라가지 않았습니다. 설정의 주소를 "
      "확인해 주세요.",
      where);
}

std::string advice_for(const http::Response& response, const http::Headers& sent) {
  switch (response.status) {
    case 301:
    case 302:
    case 303:
    case 307:
    case 308:
      return redirected(response, sent);
    case 401:
      return "인증에 실패했습니다. 설정에서 API 키를 확인하거나 다시 로그인해 주세요.";
    case 402:
      return "크레딧이 부족합니다. 결제 상태를 확인해 주세요.";
    case 403:
      return "접근이 거부되었습니다. 계정의 권한을 확인해 주세요.";
    case 404:
      return "모델 또는 주소를 찾을 수 없습니다. 설정에서 모델을 확인해 주세요.";
    case 429:
      return fmt::format("요청 한도를 초과했습니다. {} 다시 시도하거나 사용량을 확인해 주세요.",
                         when_to_retry(response.retry_after));
    default:
      if (response.status >= 500)
        return fmt::format("서버에 문제가 있습니다. {} 다시 시도해 주세요.",
                           when_to_retry(response.retry_after));
      return "요청이 거부되었습니다.";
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

/// Cut before it is masked, for a message may be as long as the answer; yet not so short that the front half
/// of a secret could stay.
std::string with_message(std::string lead, std::string_view message, const http::Headers& sent) {
  if (text::is_blank(message)) return lead;
  const std::string masked =
      mask_credentials(text::first_chars(text::trim(message), 4 * MAX_MESSAGE_CHARS), sent);
  return fmt::format("{} — {}", lead, text::first_chars(masked, MAX_MESSAGE_CHARS));
}

/// `lead`, then the provider's own message when it gave one. A gateway's HTML page is no message; a line of
/// plain text is.
std::string explained(std::string lead, const http::Response& response, const http::Headers& sent) {
  const Json answer = json::parse(response.body).value_or(Json());
  const bool is_plain = answer.is_null() && !text::trim(response.body).starts_with('<');
  return with_message(std::move(lead), is_plain ? std::string_view(response.body) : message_in(answer), sent);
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
  if (failure.kind == http::Failure::Kind::TooLarge)
    return fmt::format("{} {}", name_of(provider), http::too_large_text(wire::MAX_ANSWER_BYTES));
  return fmt::format("{} {} ({})", name_of(provider), advice_for(failure.kind), failure.message);
}

std::string refused(std::string_view provider, const http::Response& response, const http::Headers& sent) {
  return explained(
      fmt::format("{} {} (HTTP {})", name_of(provider), advice_for(response, sent), response.status),
      response, sent);
}

std::string refusal(const http::Response& response, const http::Headers& sent) {
  return explained(advice_for(response, sent), response, sent);
}

const Json* reported_in(const Json& answer) {
  if (json::is_set(answer, "error")) return &answer;
  const Json::array_t& choices = json::list(answer, "choices");
  return !choices.empty() && json::is_set(choices.front(), "error") ? &choices.front() : nullptr;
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
