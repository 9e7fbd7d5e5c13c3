/*
 * Plays an HTTP server on the loopback address that sends scripted bytes exactly as given. One
 * thread accepts connections and starts another for each, which reads a request, records it, takes
 * the next answer from the script and sends it piece by piece. The script, the recorded requests
 * and the list of connection threads are shared under one mutex. The free functions at the end
 * make heads, whole answers and gzip bodies for such scripts.
 */
#include "support/raw_peer.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <arpa/inet.h>
#include <fmt/core.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <zlib.h>

#include "base/descriptor.h"
#include "base/text.h"
#include "platform/http.h"

namespace test {
namespace {

constexpr std::string_view END_OF_HEAD = "\r\n\r\n";

/// The value of `Content-Length` in a request's head, 0 when there is none.
size_t told_length(std::string_view head) {
  // The leading line break ties the match to the start of a header line, so a longer name that
  // ends in "content-length" does not count.
  constexpr std::string_view FIELD = "\r\ncontent-length:";
  const std::string lower = text::to_lower(head);
  const size_t at = lower.find(FIELD);
  if (at == lower.npos) return 0;
  const size_t start = at + FIELD.size();
  const std::string_view value =
      text::trim(std::string_view(lower).substr(start, lower.find('\r', start) - start));
  // from_chars leaves the 0 in place when the value is no number.
  size_t length = 0;
  std::from_chars(value.data(), value.data() + value.size(), length);
  return length;
}

/// The head and the body of one request, or what arrived of it before the client went.
std::string read_request(int connection) {
  std::string request;
  char buffer[65536];
  size_t head_end = request.npos;
  // Before the head is complete the second test is not reached. After it, a head of 80 bytes that
  // tells of 20 more keeps the loop going until 100 bytes are there.
  while (head_end == request.npos || request.size() < head_end + told_length(request.substr(0, head_end))) {
    const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    request.append(buffer, static_cast<size_t>(got));
    // The whole text is searched, since the blank line may be split between two reads.
    if (head_end == request.npos && request.find(END_OF_HEAD) != request.npos)
      head_end = request.find(END_OF_HEAD) + END_OF_HEAD.size();
  }
  return request;
}

/// False once the client has gone.
bool write_all(int connection, std::string_view bytes) {
  while (!bytes.empty()) {
    // Without MSG_NOSIGNAL, writing to a client that has gone would end the test process with
    // SIGPIPE. One call may also send just a part, hence the loop.
    const ssize_t sent = ::send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
  return true;
}

}  // namespace

struct RawPeer::Server {
  Descriptor listening{::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)};
  int port = 0;
  std::atomic<bool> stopping = false;
  mutable std::mutex mutex;
  std::deque<RawAnswer> script;
  std::vector<std::string> requests;
  std::vector<std::jthread> connections;
  std::jthread acceptor;

  void serve(Descriptor connection) {
    std::string request = read_request(connection.get());
    // Sent when the script is empty, so that an unexpected request gets a visible error instead of
    // silence.
    RawAnswer answer = {http_answer(500, "text/plain", "The raw peer has no answer left.")};
    {
      // The request is recorded before its answer goes out, so a client that has the answer finds
      // its request in requests(). The lock ends before the sending, and a slow client does not
      // hold up the others.
      const std::lock_guard lock(mutex);
      requests.push_back(std::move(request));
      if (!script.empty()) {
        answer = std::move(script.front());
        script.pop_front();
      }
    }
    for (const std::string& piece : answer) {
      if (!write_all(connection.get(), piece)) return;
    }
    ::shutdown(connection.get(), SHUT_WR);
  }

  void accept_all() {
    while (true) {
      Descriptor connection(::accept4(listening.get(), nullptr, nullptr, SOCK_CLOEXEC));
      // The destructor sets `stopping` before it wakes accept4, so the failed call is seen here as
      // the end and not as an error to try again.
      if (stopping) return;
      if (!connection) continue;
      const std::lock_guard lock(mutex);
      connections.emplace_back(
          [this, connection = std::move(connection)]() mutable { serve(std::move(connection)); });
    }
  }
};

RawPeer::RawPeer() : server_(std::make_unique<Server>()) {
  // Port 0 lets the system choose a free port, and getsockname then writes the chosen one into
  // `address`.
  sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
  socklen_t size = sizeof address;
  const int socket = server_->listening.get();
  if (::bind(socket, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(socket, SOMAXCONN) != 0 ||
      ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size) != 0)
    throw std::runtime_error("the raw peer cannot listen");
  server_->port = ntohs(address.sin_port);
  // The thread starts last, when the socket is listening and the port is set.
  server_->acceptor = std::jthread([server = server_.get()] { server->accept_all(); });
}

RawPeer::~RawPeer() {
  server_->stopping = true;
  ::shutdown(server_->listening.get(), SHUT_RDWR);  // Wakes the acceptor.
  server_->acceptor.join();
  // Clearing joins the connection threads. The acceptor must have ended first, as it could still
  // add one, and the mutex must not be held, as serve may be waiting for it. A thread still
  // reading delays this until its request is complete or its client closes.
  server_->connections.clear();
}

void RawPeer::will_answer(RawAnswer answer) {
  const std::lock_guard lock(server_->mutex);
  server_->script.push_back(std::move(answer));
}

std::string RawPeer::url(const std::string& path) const {
  return fmt::format("http://127.0.0.1:{}{}", server_->port, path);
}

std::vector<std::string> RawPeer::requests() const {
  const std::lock_guard lock(server_->mutex);
  return server_->requests;
}

std::string http_head(int status, const std::vector<std::pair<std::string, std::string>>& headers) {
  std::string head = fmt::format("HTTP/1.1 {}\r\n", http::status_text(status));
  for (const auto& [name, value] : headers) head += fmt::format("{}: {}\r\n", name, value);
  return head + "\r\n";
}

std::string http_answer(int status, const std::string& content_type, const std::string& body,
                        std::vector<std::pair<std::string, std::string>> headers) {
  headers.emplace_back("Content-Type", content_type);
  // Counts the bytes of `body` as they are sent, so a packed body must be passed in already
  // packed.
  headers.emplace_back("Content-Length", std::to_string(body.size()));
  return http_head(status, headers) + body;
}

std::string gzipped(const std::string& bytes) {
  z_stream stream{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
  constexpr int GZIP_WINDOW = 15 + 16;
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, GZIP_WINDOW, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("zlib cannot start");
  // deflateBound gives room for the worst case, so a single call with Z_FINISH is enough, and any
  // result but Z_STREAM_END is an error.
  std::string packed(deflateBound(&stream, bytes.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(packed.data());
  stream.avail_out = static_cast<uInt>(packed.size());
  const int ended = deflate(&stream, Z_FINISH);
  // Cuts the buffer to what was written; total_out is read before deflateEnd releases the stream.
  packed.resize(stream.total_out);
  deflateEnd(&stream);
  if (ended != Z_STREAM_END) throw std::runtime_error("zlib cannot finish");
  return packed;
}

}  // namespace test
