/*
 * Sends the community requests and turns their responses into JSON or a message for the user.
 * Calls with a credential go through board_request(), public ones start from the shorter service
 * address, and both meet in ask(), which sets the limits. read_response() then judges the status
 * before it parses the body.
 */
#include "community/client.h"

#include "base/json.h"
#include "base/text.h"
#include "community/transport.h"
#include "core/config.h"
#include "store/credentials.h"

namespace community {
namespace {

constexpr std::string_view CREDENTIAL_KEY = "llm.community.apiKey";
constexpr std::chrono::seconds TIMEOUT{15};
/// A page of posts, a thread or the settings take a few KiB. The answer is parsed here and again in the page,
/// each time at many times its size.
constexpr size_t MAX_ANSWER_BYTES = size_t{4} << 20;
constexpr size_t QUOTED_CHARS = 200;

// Goes through the endings once, in the given order, and strips each as often as it repeats, so
// "host//" becomes "host".
std::string without_endings(std::string_view url, std::initializer_list<std::string_view> endings) {
  for (const std::string_view ending : endings) {
    while (url.ends_with(ending)) url.remove_suffix(ending.size());
  }
  return std::string(url);
}

Result<Json> read_response(const http::Response& response) {
  // Tested before the general error, so that a rejected key gets its own message.
  if (response.status == 401)
    return fail("커뮤니티 인증 키가 거부되었습니다. 만료되었거나 올바르지 않은 키입니다.");
  const std::string body = text::lossy(response.body);
  if (!response.ok())
    return fail("서버 오류 ({}): {}", http::status_text(response.status),
                text::first_chars(body, QUOTED_CHARS));

  Result<Json> value = json::parse(body);
  if (!value) return fail("JSON 파싱 실패: {}", value.error());
  return value;
}

Result<Json> ask(http::Request request) {
  request.timeout = TIMEOUT;
  request.max_body_bytes = MAX_ANSWER_BYTES;
  return read_response(TRY(exchange(std::move(request), BrokenBody::Empty)));
}

// The key is looked up before the address, so a user who has set up neither is told about the key
// first.
Result<http::Request> board_request(std::string_view path) {
  const std::optional<std::string> credential = credentials::get(CREDENTIAL_KEY);
  if (!credential) return fail("커뮤니티 인증 키가 없습니다. 키를 먼저 등록해 주세요.");
  const std::string url = TRY(board_api_url()).append(path);
  return http::Request{.url = url, .headers = {{"Authorization", "Bearer " + *credential}}};
}

}  // namespace

Result<std::string> board_api_url() {
  const std::string& configured = config::get().community.boardApiUrl;
  if (text::is_blank(configured)) return fail("게시판 서버가 설정되지 않았습니다.");
  return without_endings(configured, {"/"});
}

Result<std::string> service_base_url() {
  const std::string board = TRY(board_api_url());
  // The longer ending must come first: "host/api/v1" becomes "host", whereas taking "/v1" first
  // would leave "host/api".
  return without_endings(board, {"/api/v1", "/v1", "/"});
}

Result<Json> get_public(std::string_view path) {
  const std::string url = TRY(service_base_url()).append(path);
  return ask({.url = url});
}

Result<Json> get_with_credential(std::string_view path) {
  return ask(TRY(board_request(path)));
}

Result<Json> post_with_credential(std::string_view path, const Json& body) {
  http::Request request = TRY(board_request(path));
  request.headers.emplace_back("Content-Type", "application/json");
  request.body = json::compact(body);
  return ask(std::move(request));
}

}  // namespace community
