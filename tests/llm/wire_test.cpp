// What reaches the owner of each answer that a model's service may write on the wire, byte for byte: on the
// signed-in account's event stream, with an API key, and to the assistant.
#include <optional>

#include "base/text.h"
#include "support/account_peers.h"
#include "support/collections.h"
#include "support/driver.h"
#include "support/raw_peer.h"
#include "support/testing.h"

namespace test {
namespace {

using Headers = std::vector<std::pair<std::string, std::string>>;

/// Where an answer goes, and the command that shows what became of it.
enum class Road {
  /// The change summary, from the signed-in account's stream.
  AccountSummary,
  /// The same from a provider with an API key.
  KeySummary,
  /// A translation into English, from the account's stream; what is stored counts.
  AccountTranslation,
  /// The assistant's first turn.
  Assistant,
};

/// A text with its quotes and backslashes escaped and every other byte as it is, broken UTF-8 included.
std::string in_quotes(std::string_view raw) {
  std::string quoted = "\"";
  for (const char byte : raw) {
    if (byte == '"' || byte == '\\') quoted += '\\';
    quoted += byte;
  }
  return quoted + '"';
}

std::string delta(std::string_view raw) {
  return "data: {\"type\":\"response.output_text.delta\",\"delta\":" + in_quotes(raw) + "}\n\n";
}

const std::string COMPLETED =
    "event: response.completed\ndata: "
    "{\"type\":\"response.completed\",\"response\":{\"model\":\"peer-model\"}}\n\n";

/// An event stream without a told length, each piece in a write of its own.
RawAnswer stream(std::vector<std::string> pieces, Headers headers = {}) {
  headers.emplace_back("Content-Type", "text/event-stream; charset=utf-8");
  pieces.insert(pieces.begin(), http_head(200, headers));
  return pieces;
}

std::string chat_body(const std::string& content) {
  return json::compact(
      Json{{"model", "peer-model"},
           {"choices", {{{"index", 0}, {"message", {{"role", "assistant"}, {"content", content}}}}}}});
}

RawAnswer json_answer(int status, const std::string& body, Headers headers = {}) {
  return {http_answer(status, "application/json", body, std::move(headers))};
}

/// The bytes of `text` each in a write of its own.
std::vector<std::string> bytewise(std::string_view text) {
  std::vector<std::string> bytes;
  for (const char byte : text) bytes.emplace_back(1, byte);
  return bytes;
}

/// The answer's body in chunks of `size` bytes, which may end inside a character.
RawAnswer chunked(const std::string& head, std::string_view body, size_t size) {
  RawAnswer answer = {head};
  for (size_t at = 0; at < body.size(); at += size) {
    const std::string_view chunk = body.substr(at, size);
    answer.push_back(fmt::format("{:x}\r\n{}\r\n", chunk.size(), chunk));
  }
  answer.emplace_back("0\r\n\r\n");
  return answer;
}

const std::string NOT_FOLLOWED =
    ")로 보냈지만, 인증 정보와 요청 내용을 지키기 위해 따라가지 않았습니다. 설정의 주소를 확인해 주세요.";
const std::string TRY_LATER = " 다시 시도하거나 사용량을 확인해 주세요.";

/// The translation that the model means to give: its reply ends in Hangul.
const std::string TRANSLATION = R"({"title":"Quote","items":[],"reply":"Hello. Here is your quote. 감사 ✓"})";
/// The same in four deltas, the third character from the end cut between the second and the third.
const std::vector<std::string> CUT_TRANSLATION = {
    delta(R"({"title":"Quote","items":[],"reply":"Hello. Here is your quote)"), delta(". 감\xEC\x82"),
    delta("\xAC "), delta("✓\"}"), COMPLETED};

class Wire : public testing::Test {
 protected:
  Wire() {
    write_collection("quotations", R"([
        {"id": "v1", "customerId": "c", "version": 1, "items": [{"name": "볼트", "qty": 1, "unitPrice": 100}]},
        {"id": "v2", "customerId": "c", "version": 2, "parentQuotationId": "v1",
         "items": [{"name": "볼트", "qty": 2, "unitPrice": 100}]},
        {"id": "q", "customerId": "c", "version": 1, "title": "견적", "replyDraft": "감사합니다"}])");
    write_file(roaming_folder() / "user-state.json", R"({"seedOptOut": true})");
    write_config({{"llm",
                   {{"provider", "openai"},
                    {"openai", {{"baseUrl", model.url("/v1")}}},
                    {"velmont", {{"baseUrl", model.url("/v1")}}},
                    {"systemKeys", {{"openai", "system-key-1"}, {"velmont", "system-key-1"}}}}}});
    app.emplace(Driver::Options{.settings = {{"accountUrl", model.url("/backend-api/codex")}}});
    app->ok("llm_codex_import_pasted", {{"jsonText", codex_sign_in("access-1")}});
  }

  /// What the owner is shown, or what was stored, in the end; a text too long to read is only measured.
  std::string outcome_of(Road road) {
    std::string outcome = shown(road);
    if (outcome.size() < 4000) return outcome;
    return fmt::format("{}… ({}바이트)", text::first_chars(outcome, 100), outcome.size());
  }

  RawPeer model;
  /// Started once its files are laid out.
  std::optional<Driver> app;

 private:
  std::string shown(Road road) {
    if (road == Road::Assistant) {
      const Json result = app->ok("jarvis_run", {{"userText", "안녕"}});
      if (json::is_true(result, "ok")) return std::string(json::text_or(result, "finalAnswer"));
      return fmt::format("실패({}): {}", json::text_or(result, "reason"),
                         json::text_or(result["steps"].back(), "text"));
    }
    app->ok("user_state_set",
            {{"key", "activeProvider"}, {"value", road == Road::KeySummary ? "velmont" : "openai"}});
    if (road == Road::AccountTranslation) return translation();
    const Json summary = app->ok("quotation_diff_summary", {{"currId", "v2"}});
    if (summary["llm"].is_string()) return std::string(json::text_or(summary, "llm"));
    return "실패: " + std::string(json::text_or(summary, "error"));
  }

  std::string translation() {
    app->ok("quotation_update", {{"id", "q"}, {"patch", {{"translations", nullptr}}}});
    const Result<Json> answer =
        app->await(app->send("quotation_translate", {{"id", "q"}, {"targetLang", "en"}}));
    Json stored;
    for (const Json& record : read_collection("quotations")) {
      if (record["id"] == "q") stored = json::member(json::member(record, "translations"), "en");
    }
    if (answer) return "저장됨: " + std::string(json::text_or(stored, "reply"));
    return stored.is_null() ? "실패: " + answer.error() : "실패했지만 저장됨: " + answer.error();
  }
};

TEST_F(Wire, NoPartOfAnAnswerIsDroppedWithoutAWord) {
  const std::string far = model.url("/elsewhere");
  const std::string in_three_hours = [] {
    char date[64];
    const std::time_t later = std::time(nullptr) + 3 * 3600;
    std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S GMT", std::gmtime(&later));
    return std::string(date);
  }();
  const std::string big(size_t{1} << 20, 'x');
  RawAnswer fifty_megabytes = {http_head(200, {{"Content-Type", "application/json"}}),
                               R"({"choices":[{"message":{"role":"assistant","content":")"};
  fifty_megabytes.insert(fifty_megabytes.end(), 50, big);
  fifty_megabytes.emplace_back(R"("}}]})");
  const std::string summary_events = delta("요약: ") + delta("수량이 늘었습니다.") + COMPLETED;

  const struct {
    std::string what;
    Road road;
    RawAnswer answer;
    testing::Matcher<std::string> outcome;
  } cases[] = {
      // Framing that holds.
      {"a byte a write", Road::AccountSummary, stream(bytewise(summary_events)), "요약: 수량이 늘었습니다."},
      {"chunks that end inside characters", Road::AccountSummary,
       chunked(http_head(200, {{"Content-Type", "text/event-stream"}, {"Transfer-Encoding", "chunked"}}),
               ": comment\r\n\r\n" + text::replace_all(summary_events, "\n", "\r\n"), 5),
       "요약: 수량이 늘었습니다."},
      {"a key's answer in chunks", Road::KeySummary,
       chunked(http_head(200, {{"Content-Type", "application/json"}, {"Transfer-Encoding", "chunked"}}),
               chat_body("요약: 키로 받았습니다."), 3),
       "요약: 키로 받았습니다."},

      // An event that cannot be read fails the answer, and nothing of it is stored.
      {"a character cut between deltas, translated", Road::AccountTranslation, stream(CUT_TRANSLATION),
       StartsWith(
           "실패: 번역 실패: OpenAI 응답을 읽지 못했습니다. (이벤트를 해석하지 못했습니다: invalid UTF-8")},
      {"a character cut between deltas, summarised", Road::AccountSummary,
       stream({delta("요약: 수량이 \xEB\x8A"), delta("\x98었습니다."), COMPLETED}),
       StartsWith("실패: OpenAI 응답을 읽지 못했습니다. (이벤트를 해석하지 못했습니다")},
      {"an event that is no JSON", Road::AccountSummary,
       stream({delta("요약: "), "data: {\"type\n\n", COMPLETED}),
       StartsWith("실패: OpenAI 응답을 읽지 못했습니다.")},
      {"a delta without text", Road::AccountSummary,
       stream(
           {delta("요약: "), "data: {\"type\":\"response.output_text.delta\",\"delta\":7}\n\n", COMPLETED}),
       "실패: OpenAI 응답을 읽지 못했습니다. (글자가 없는 조각이 왔습니다)"},
      {"the whole translation", Road::AccountTranslation,
       stream({delta(TRANSLATION.substr(0, 30)), delta(TRANSLATION.substr(30)), COMPLETED}),
       "저장됨: Hello. Here is your quote. 감사 ✓"},

      // A byte-order mark before the first line.
      {"a byte-order mark", Road::AccountSummary, stream({"\xEF\xBB\xBF" + summary_events}),
       "요약: 수량이 늘었습니다."},
      {"a byte-order mark a byte a write", Road::AccountSummary,
       stream(bytewise("\xEF\xBB\xBF" + summary_events)), "요약: 수량이 늘었습니다."},

      // A 200 that carries an error.
      {"the assistant's 200 with an error", Road::Assistant,
       json_answer(200, R"({"error":{"message":"upstream model failed"}})"),
       "실패(llm-error): AI 호출 실패: OpenAI 응답 생성에 실패했습니다. — upstream model failed"},
      {"the assistant's choice with an error", Road::Assistant,
       json_answer(200, R"({"choices":[{"error":{"message":"overloaded"}}]})"),
       "실패(llm-error): AI 호출 실패: OpenAI 응답 생성에 실패했습니다. — overloaded"},
      {"the assistant's answer", Road::Assistant, json_answer(200, chat_body("네")), "네"},

      // A complete answer that is not a stream.
      {"a JSON error in place of the stream", Road::AccountSummary,
       json_answer(200, R"({"error":{"message":"model is overloaded"}})"),
       "실패: OpenAI 응답 생성에 실패했습니다. — model is overloaded"},
      {"a JSON detail in place of the stream", Road::AccountSummary,
       json_answer(200, R"({"detail":"Unsupported model"})"),
       "실패: OpenAI 응답 생성에 실패했습니다. — Unsupported model"},
      {"a page in place of the stream",
       Road::AccountSummary,
       {http_answer(200, "text/html", "<html>로그인</html>")},
       "실패: OpenAI 응답을 읽지 못했습니다. (이벤트 스트림이 아닌 text/html 응답)"},
      {"a compressed stream",
       Road::AccountSummary,
       {http_answer(200, "text/event-stream", gzipped(summary_events), {{"Content-Encoding", "gzip"}})},
       "요약: 수량이 늘었습니다."},
      {"a compressed answer to a key",
       Road::KeySummary,
       {http_answer(200, "application/json", gzipped(chat_body("요약: 압축")),
                    {{"Content-Encoding", "gzip"}})},
       "요약: 압축"},

      // The assistant's cap, and the cut of its error texts.
      {"the assistant's 50 MB answer", Road::Assistant, fifty_megabytes,
       "실패(parse-error): 응답 파싱 실패: OpenAI 응답이 너무 커서 받지 않았습니다 (한도 32 MiB)"},
      {"the assistant's answer that tells 50 MB",
       Road::Assistant,
       {http_head(200, {{"Content-Type", "application/json"}, {"Content-Length", "50000000"}}), big},
       "실패(parse-error): 응답 파싱 실패: OpenAI 응답이 너무 커서 받지 않았습니다 (한도 32 MiB)"},
      {"the assistant's 30 MB error page",
       Road::Assistant,
       {http_answer(500, "text/html", "<html>" + std::string(30 << 20, 'x'))},
       "실패(llm-error): AI 호출 실패 (HTTP 500): 서버에 문제가 있습니다. 잠시 후 다시 시도해 주세요."},
      {"the assistant's 30 MB error message", Road::Assistant,
       json_answer(502, json::compact(Json{{"error", {{"message", std::string(30 << 20, 'x')}}}})),
       "실패(llm-error): AI 호출 실패 (HTTP 502): 서버에 문제가 있습니다. 잠시 후 다시 시도해 주세요. — " +
           std::string(500, 'x')},

      // Words.
      {"a key's answer that tells 40 MiB",
       Road::KeySummary,
       {http_head(200, {{"Content-Type", "application/json"}, {"Content-Length", std::to_string(40 << 20)}})},
       "실패: 벨몬트랩스 응답이 너무 커서 받지 않았습니다 (한도 32 MiB)"},
      {"a key's 40 MiB answer",
       Road::KeySummary,
       {http_head(200, {{"Content-Type", "application/json"}}), std::string(40 << 20, ' ')},
       "실패: 벨몬트랩스 응답이 너무 커서 받지 않았습니다 (한도 32 MiB)"},
      {"a redirect",
       Road::KeySummary,
       {http_answer(307, "text/plain", "", {{"Location", far}})},
       "실패: 벨몬트랩스 서버가 요청을 다른 주소(" + far + NOT_FOLLOWED + " (HTTP 307)"},
      {"the assistant's redirect",
       Road::Assistant,
       {http_answer(308, "text/plain", "", {{"Location", far}})},
       "실패(llm-error): AI 호출 실패 (HTTP 308): 서버가 요청을 다른 주소(" + far + NOT_FOLLOWED},
      {"a wait in seconds", Road::KeySummary,
       json_answer(429, R"({"error":{"message":"Rate limit reached"}})", {{"Retry-After", "30"}}),
       "실패: 벨몬트랩스 요청 한도를 초과했습니다. 30초 뒤에" + TRY_LATER +
           " (HTTP 429) — Rate limit reached"},
      {"a wait until a time", Road::AccountSummary,
       json_answer(429, R"({"detail":"Too many requests"})", {{"Retry-After", in_three_hours}}),
       // However slowly the cases before it run, short of ten minutes.
       testing::ContainsRegex("요청 한도를 초과했습니다. (3시간|2시간 5[0-9]분) 뒤에" + TRY_LATER)},
      {"the assistant's wait", Road::Assistant, json_answer(503, "", {{"Retry-After", "120"}}),
       "실패(llm-error): AI 호출 실패 (HTTP 503): 서버에 문제가 있습니다. 2분 뒤에 다시 시도해 주세요."},
      {"a wait that cannot be read", Road::KeySummary, json_answer(429, "", {{"Retry-After", "soon"}}),
       "실패: 벨몬트랩스 요청 한도를 초과했습니다. 잠시 후" + TRY_LATER + " (HTTP 429)"},
  };
  for (const auto& [what, road, answer, outcome] : cases) {
    SCOPED_TRACE(what);
    model.will_answer(answer);
    EXPECT_THAT(outcome_of(road), outcome);
  }

  const std::vector<std::string> requests = model.requests();
  EXPECT_THAT(requests, SizeIs(std::size(cases)));
  for (const std::string& request : requests) {
    EXPECT_THAT(request.substr(0, request.find('\r')), Not(HasSubstr("/elsewhere")));
    EXPECT_THAT(text::to_lower(request), HasSubstr("\r\naccept-encoding: ")) << request.substr(0, 80);
  }
}

}  // namespace
}  // namespace test
