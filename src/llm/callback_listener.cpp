#include "llm/callback_listener.h"

#include <future>

#include <httplib.h>

#include "base/text.h"
#include "llm/texts.h"

namespace llm {
namespace {

/// Browsers open spare connections and leave them idle; stopping waits for each to be given up.
constexpr time_t IDLE_SECONDS = 1;

void show(httplib::Response& response, int status, std::string_view heading) {
  response.status = status;
  response.set_content(fmt::format(texts::callback_page_html, heading), "text/html; charset=utf-8");
}

Result<std::string> code_in(const httplib::Request& callback) {
  if (callback.has_param("error")) {
    const char* reason = callback.has_param("error_description") ? "error_description" : "error";
    return fail("로그인이 거부되었습니다: {}", text::lossy(callback.get_param_value(reason)));
  }
  std::string code = callback.get_param_value("code");
  if (code.empty()) return fail("로그인 응답에 인증 코드가 없습니다.");
  return code;
}

/// The library's own options would let another server bind the port too, and take the code. This one only
/// lets a new sign-in follow the last at once.
void reuse_address_only(int socket) {
  const int on = 1;
  ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
}

}  // namespace

struct CallbackListener::Server {
  httplib::Server http;
  std::future<bool> serving;
};

CallbackListener::CallbackListener(std::string state, Handlers handlers)
    : server_(std::make_unique<Server>()) {
  httplib::Server& http = server_->http;
  http.set_socket_options(reuse_address_only).set_tcp_nodelay(true);
  http.set_keep_alive_max_count(1).set_keep_alive_timeout(IDLE_SECONDS).set_read_timeout(IDLE_SECONDS);

  http.Get(CALLBACK_PATH, [state = std::move(state), report = std::move(handlers.on_callback)](
                              const httplib::Request& request, httplib::Response& response) {
    if (request.get_param_value("state") != state)
      return show(response, 400, "유효하지 않은 로그인 요청입니다.");
    const Result<std::string> code = code_in(request);
    show(response, code ? 200 : 400, code ? "로그인 승인을 받았습니다." : "로그인하지 못했습니다.");
    report(code);
  });
  http.Get(CANCEL_PATH,
           [cancel = std::move(handlers.on_cancel)](const httplib::Request&, httplib::Response& response) {
             show(response, 200, "로그인이 취소되었습니다.");
             cancel();
           });
}

CallbackListener::~CallbackListener() {
  server_->http.stop();
  if (server_->serving.valid()) server_->serving.wait();
}

Result<> CallbackListener::start() {
  httplib::Server& http = server_->http;
  if (!http.bind_to_port("127.0.0.1", PORT))
    return fail("로그인용 포트 {} 을 열지 못했습니다. 진행 중인 다른 로그인을 끝내고 다시 시도해 주세요.",
                PORT);

  server_->serving = std::async(std::launch::async, [&http] { return http.listen_after_bind(); });
  // A server that is not running yet would miss its `stop`.
  while (!http.is_running()) {
    if (server_->serving.wait_for(std::chrono::milliseconds(1)) == std::future_status::ready)
      return fail("로그인 응답을 기다릴 수 없습니다. 다시 시도해 주세요.");
  }
  return {};
}

}  // namespace llm
