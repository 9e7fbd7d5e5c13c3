#include "llm/callback_listener.h"

#include <future>
#include <optional>

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "base/descriptor.h"
#include "base/escape.h"
#include "base/text.h"
#include "llm/failures.h"
#include "llm/texts.h"
#include "platform/http.h"

namespace llm {
namespace {

/// Browsers open spare connections and leave them idle; stopping waits for each to be given up.
constexpr time_t IDLE_SECONDS = 1;

void show(httplib::Response& response, int status, std::string_view heading) {
  response.status = status;
  response.set_content(fmt::format(texts::callback_page_html, escape::html(heading)),
                       "text/html; charset=utf-8");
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

/// False where IPv6 is switched off or has no loopback address; no browser reaches [::1] there either.
bool has_ipv6_loopback() {
  const Descriptor probe(::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!probe) return false;
  sockaddr_in6 address{.sin6_family = AF_INET6, .sin6_addr = in6addr_loopback};
  return ::bind(probe.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

std::vector<std::string> loopback_addresses() {
  if (has_ipv6_loopback()) return {"127.0.0.1", "::1"};
  return {"127.0.0.1"};
}

}  // namespace

struct CallbackListener::Server {
  httplib::Server http;
  std::future<bool> serving;

  Server(const std::string& state, const Handlers& handlers) {
    http.set_socket_options(reuse_address_only).set_tcp_nodelay(true);
    http.set_keep_alive_max_count(1).set_keep_alive_timeout(IDLE_SECONDS).set_read_timeout(IDLE_SECONDS);

    http.Get(CALLBACK_PATH, [state, report = handlers.on_callback](const httplib::Request& request,
                                                                   httplib::Response& response) {
      if (request.get_param_value("state") != state)
        return show(response, 400, "유효하지 않은 로그인 요청입니다.");
      const Result<> signed_in = report(code_in(request));
      if (signed_in) return show(response, 200, "로그인 승인을 받았습니다.");
      show(response, 400, fmt::format("로그인하지 못했습니다: {}", signed_in.error()));
    });
    http.Get(CANCEL_PATH,
             [cancel = handlers.on_cancel](const httplib::Request&, httplib::Response& response) {
               show(response, 200, "로그인이 취소되었습니다.");
               cancel();
             });
  }

  ~Server() {
    http.stop();
    if (serving.valid()) serving.wait();
  }

  Result<> listen() {
    serving = std::async(std::launch::async, [this] { return http.listen_after_bind(); });
    // A server that is not running yet would miss its `stop`.
    while (!http.is_running()) {
      if (serving.wait_for(std::chrono::milliseconds(1)) == std::future_status::ready)
        return fail("로그인 응답을 기다릴 수 없습니다. 다시 시도해 주세요.");
    }
    return {};
  }
};

CallbackListener::CallbackListener(std::string state, Handlers handlers)
    : handlers_(std::move(handlers)), state_(std::move(state)) {}

CallbackListener::~CallbackListener() = default;

Result<> CallbackListener::start() {
  std::optional<std::string> taken;
  std::optional<std::string> shortage;
  for (const std::string& address : loopback_addresses()) {
    auto server = std::make_unique<Server>(state_, handlers_);
    if (!server->http.bind_to_port(address, PORT)) {
      // No socket at all is this machine's shortage, and no sign that another program holds the port.
      shortage = http::socket_shortage();
      if (!shortage) taken = address.contains(':') ? fmt::format("[{}]", address) : address;
      break;
    }
    servers_.push_back(std::move(server));
  }
  // The library closes a bound socket only once it has listened on it, so even a refusal starts the others
  // before it stops them.
  Result<> listening;
  for (const auto& server : servers_) {
    Result<> started = server->listen();
    if (listening && !started) listening = std::move(started);
  }
  if (shortage) {
    servers_.clear();
    return fail(failures::local_shortage("로그인 응답을 기다릴 수 없습니다.", *shortage));
  }
  if (taken) {
    servers_.clear();
    return fail(
        "로그인용 포트 {} 이(가) {} 에서 이미 사용 중입니다. 진행 중인 다른 로그인이나 그 포트를 쓰는 "
        "프로그램을 끝내고 다시 시도해 주세요.",
        PORT, *taken);
  }
  if (!listening) servers_.clear();
  return listening;
}

}  // namespace llm
