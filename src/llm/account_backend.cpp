#include "llm/account_backend.h"

#include "base/text.h"
#include "core/build_settings.h"
#include "llm/account.h"
#include "llm/event_stream.h"
#include "llm/failures.h"
#include "llm/wire.h"

namespace llm::account_backend {
namespace {

/// The service refuses a request without instructions.
constexpr std::string_view DEFAULT_INSTRUCTIONS = "You are a helpful assistant.";
constexpr std::string_view JSON_INSTRUCTIONS = "Answer with one JSON object and nothing else.";

std::string instructions_of(const ChatRequest& request) {
  std::vector<std::string_view> paragraphs = {request.system};
  for (const auto& [role, content] : request.messages) {
    if (role == "system") paragraphs.push_back(content);
  }
  if (request.json_mode) paragraphs.push_back(JSON_INSTRUCTIONS);
  std::erase_if(paragraphs, text::is_blank);
  return paragraphs.empty() ? std::string(DEFAULT_INSTRUCTIONS) : text::join(paragraphs, "\n\n");
}

Json body_of(const ChatRequest& request) {
  Json input = Json::array();
  for (const auto& [role, content] : request.messages) {
    if (role == "system") continue;
    const Json piece = {{"type", role == "assistant" ? "output_text" : "input_text"}, {"text", content}};
    input.push_back({{"type", "message"}, {"role", role}, {"content", Json::array({piece})}});
  }
  return {{"model", *request.model},
          {"instructions", instructions_of(request)},
          {"input", std::move(input)},
          {"stream", true},
          {"store", false}};
}

/// The answer as far as it has arrived.
struct StreamedAnswer {
  EventStream events;
  /// Joined from the deltas, because the closing event may carry no output.
  std::string text;
  /// Null until the service has said how the answer ended.
  Json closing_event;

  /// Whether more is to come.
  bool take(std::string_view piece) {
    for (const std::string& data : events.feed(piece)) {
      if (!closing_event.is_null()) break;
      Json event = json::parse(data).value_or(Json());
      const std::string_view type = json::text_or(event, "type");
      if (type == "response.output_text.delta") {
        text += json::text_or(event, "delta");
      } else if (type == "response.completed" || type == "response.incomplete" || type == "response.failed" ||
                 type == "error") {
        closing_event = std::move(event);
      }
    }
    return closing_event.is_null();
  }
};

/// In the words of chat completions. The service stops short of a whole answer when the output tokens run
/// out or its filter intervenes; either way it sends what it had.
std::string finish_reason_of(const Json& closing) {
  if (json::text(closing, "type") == "response.completed") return "stop";
  const Json& details = json::member(json::member(closing, "response"), "incomplete_details");
  return json::text(details, "reason") == "content_filter" ? "content_filter" : "length";
}

}  // namespace

Result<ChatResponse> complete(const ChatRequest& request, debug_log::Call& log) {
  http::Headers headers = TRY(account::request_headers());
  headers.emplace_back("Accept", "text/event-stream");

  StreamedAnswer answer;
  http::Request post{.url = build::settings().accountUrl + "/responses",
                     .headers = headers,
                     .body = json::compact(body_of(request)),
                     .timeout = wire::COMPLETION_TIMEOUT,
                     .on_data = [&answer](std::string_view piece) { return answer.take(piece); }};
  const int status = TRY(wire::send(OPENAI, std::move(post), &log)).status;
  answer.take("\n\n");  // The last event may lack its blank line.
  log.response(status, answer.text);

  const Json& closing = answer.closing_event;
  if (closing.is_null()) return fail(failures::unreadable(OPENAI, "응답이 끝나기 전에 끊겼습니다"));
  const Json& outcome = json::member(closing, "response");
  const std::string_view type = json::text_or(closing, "type");
  if (type != "response.completed" && type != "response.incomplete")
    return fail(failures::reported(OPENAI, outcome.is_object() ? outcome : closing, headers));
  return ChatResponse{
      .content = std::move(answer.text),
      .model = std::string(json::text_or(outcome, "model", *request.model)),
      .provider = std::string(OPENAI),
      .auth_mode = "oauth",
      .finish_reason = finish_reason_of(closing),
      .usage = json::member(outcome, "usage"),
  };
}

}  // namespace llm::account_backend
