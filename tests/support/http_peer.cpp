/*
 * Puts a cpp-httplib server behind plain request and answer structs, so a test supplies just a
 * handler. A request is copied by `request_of`, recorded under the mutex, given to the handler
 * outside the lock, and its answer written by `send`. The constructor returns once the server
 * runs, so `url` can be used at once.
 */
#include "support/http_peer.h"

#include <mutex>
#include <thread>

#include <httplib.h>

#include "base/json.h"
#include "base/text.h"

namespace test {
namespace {

// With one request per connection, a handler that waits holds up no other. Clearing the vector
// joins the threads, so shutdown waits for handlers still at work.
class ThreadPerConnection : public httplib::TaskQueue {
  void enqueue(std::function<void()> serve) override { threads_.emplace_back(std::move(serve)); }
  void shutdown() override { threads_.clear(); }

  std::vector<std::jthread> threads_;
};

PeerRequest request_of(const httplib::Request& received) {
  PeerRequest request{
      .method = received.method, .target = received.target, .path = received.path, .body = received.body};
  // Of a header sent twice, the later value stays.
  for (const auto& [name, value] : received.headers) request.headers[text::to_lower(name)] = value;
  return request;
}

void send(const PeerAnswer& answer, httplib::Response& response) {
  response.status = answer.status;
  for (const auto& [name, value] : answer.headers) response.set_header(name, value);
  // A body to be broken off goes out chunked even when `chunk_bytes` is 0, as a chunked body has
  // an end mark that can be withheld.
  if (answer.chunk_bytes == 0 && !answer.breaks_off)
    return response.set_content(answer.body, answer.content_type);

  // The answer is captured by copy, because the library calls the provider after `send` has
  // returned.
  response.set_chunked_content_provider(answer.content_type, [answer](size_t, httplib::DataSink& sink) {
    // A body of 10 bytes goes out as 4, 4 and 2 with `chunk_bytes` 4, and as one chunk with 0. An
    // empty body makes the step 0, but then the loop never starts.
    const size_t step = answer.chunk_bytes > 0 ? answer.chunk_bytes : answer.body.size();
    for (size_t at = 0; at < answer.body.size(); at += step) {
      if (!sink.write(answer.body.data() + at, std::min(step, answer.body.size() - at))) return false;
    }
    if (!answer.breaks_off) sink.done();
    // False makes the library drop the connection, and without `done` the client never sees the
    // final chunk.
    return !answer.breaks_off;
  });
}

}  // namespace

// The lookup is exact and the names were stored in lower case, so `name` must be in lower case
// too.
std::string PeerRequest::header(const std::string& name) const {
  const auto found = headers.find(name);
  return found == headers.end() ? "" : found->second;
}

Json PeerRequest::json() const {
  return json::parse(body).value_or(Json());
}

PeerAnswer PeerAnswer::of_json(const Json& value, int status) {
  return {.status = status, .body = json::compact(value)};
}

struct HttpPeer::Server {
  httplib::Server http;
  std::string address;
  int port = 0;
  std::mutex mutex;
  std::vector<PeerRequest> requests;
  // Declared last, so it is destroyed and joined first, while the server, mutex and requests that
  // its thread uses still exist.
  std::jthread listener;
};

HttpPeer::HttpPeer(Handler handler) : HttpPeer(std::move(handler), "127.0.0.1", 0) {}

HttpPeer::HttpPeer(Handler handler, const std::string& address, int port)
    : server_(std::make_unique<Server>()) {
  server_->address = address;
  const auto serve = [server = server_.get(), handler = std::move(handler)](const httplib::Request& received,
                                                                            httplib::Response& response) {
    const PeerRequest request = request_of(received);
    {
      const std::lock_guard lock(server->mutex);
      server->requests.push_back(request);
    }
    send(handler(request), response);
  };
  httplib::Server& http = server_->http;
  // In these expressions a dot does not match a line break, which a decoded path may contain; this
  // class matches anything.
  http.Get(R"([\s\S]*)", serve).Post(R"([\s\S]*)", serve);
  http.new_task_queue = [] { return new ThreadPerConnection; };
  http.set_tcp_nodelay(true).set_keep_alive_max_count(1);
  // Answers go out as the test wrote them. The library would compress them for any client that takes
  // compression, at its slowest setting, which took a third again of a 20 ms answer and counted as the
  // program's time. The requests are kept without the header.
  http.set_pre_routing_handler([](const httplib::Request& received, httplib::Response&) {
    const_cast<httplib::Request&>(received).headers.erase("Accept-Encoding");
    return httplib::Server::HandlerResponse::Unhandled;
  });

  // The library's own options would share the port, and its backlog of five makes a burst of clients retry.
  int listening = -1;
  http.set_socket_options([&listening](int socket) { listening = socket; });
  server_->port = port == 0 ? http.bind_to_any_port(address) : (http.bind_to_port(address, port) ? port : -1);
  // Listening again on the same socket only replaces its backlog. The bind above has filled in
  // `listening` through the callback.
  if (server_->port < 0 || ::listen(listening, SOMAXCONN) != 0)
    throw std::runtime_error("the peer cannot listen");

  // The constructor waits for the server to run, as `stop` has no effect before that and the
  // destructor would then join a thread that never ends.
  server_->listener = std::jthread([&http] { http.listen_after_bind(); });
  while (!http.is_running()) std::this_thread::yield();
}

HttpPeer::~HttpPeer() {
  server_->http.stop();
}

std::string HttpPeer::url(const std::string& path) const {
  return fmt::format("http://{}:{}{}", server_->address, server_->port, path);
}

std::vector<PeerRequest> HttpPeer::requests() const {
  const std::lock_guard lock(server_->mutex);
  return server_->requests;
}

}  // namespace test
