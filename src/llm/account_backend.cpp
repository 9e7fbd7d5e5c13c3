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

constexpr std::string_view DELTA = "response.output_text.delta";

/// The service streams its answer, unless it says otherwise: then it answered whole, as with an error.
bool is_event_stream(std::string_view content_type) {
  const std::string media = text::to_lower(text::trim(content_type.substr(0, content_type.find(';'))));
  return media.empty() || media == "text/event-stream";
}

/// The answer as far as it has arrived.
struct StreamedAnswer {
  EventStream events;
  /// Joined from the deltas, because the closing event may carry no output.
  std::string text;
  /// Null until the service has said how the answer ended.
  Json closing_event;
  /// Why the answer cannot be read, once an event could not: a stream with a gap is no answer.
  std::optional<std::string> unreadable;
  /// An answer that came whole, and its type.
  std::optional<std::string> whole;
  std::string content_type;

  /// Whether more is to come.
  bool take(const http::Response& head, std::string_view piece) {
    if (!is_event_stream(head.content_type)) {
      content_type = head.content_type;
      if (!whole) whole.emplace();
      whole->append(piece);
      return true;
    }
    for (const std::string& data : events.feed(piece)) {
      if (ended()) break;
      read(data);
    }
    return !ended();
  }

  /// After the last piece: the last event may lack its blank line.
  void finish() {
    if (whole || ended()) return;
    for (const std::string& data : events.feed("\n\n")) read(data);
  }

 private:
  bool ended() const { return !closing_event.is_null() || unreadable; }

  void read(const std::string& data) {
    Result<Json> event = json::parse(data);
    if (!event || !event->is_object()) {
      unreadable = fmt::format("이벤트를 해석하지 못했습니다: {}", event ? "객체가 아닙니다" : event.error());
      return;
    }
    const std::string_view type = json::text_or(*event, "type");
    if (type == DELTA) {
      const auto delta = json::text(*event, "delta");
      if (delta) text += *delta;
      if (!delta) unreadable = "글자가 없는 조각이 왔습니다";
    } else if (type == "response.completed" || type == "response.incomplete" || type == "response.failed" ||
               type == "error") {
      closing_event = std::move(*event);
    }
  }
};

/// A whole answer is one that the service meant as no answer, such as an error; what it says is shown.
std::string failure_in_whole(const StreamedAnswer& answer, const http::Headers& sent) {
  const Json body = json::parse(*answer.whole).value_or(Json());
  if (!failures::message_in(body).empty()) return failures::reported(OPENAI, body, sent);
  return failures::unreadable(OPENAI, fmt::format("이벤트 스트림이 아닌 {} 응답", answer.content_type));
}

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
                     .on_data = [&answer](const http::Response& head, std::string_view piece) {
                       return answer.take(head, piece);
                     }};
  const int status = TRY(wire::send(OPENAI, std::move(post), &log)).status;
  answer.finish();
  log.response(status, answer.whole.value_or(answer.text));

  if (answer.whole) return fail(failure_in_whole(answer, headers));
  if (answer.unreadable) return fail(failures::unreadable(OPENAI, *answer.unreadable));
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
