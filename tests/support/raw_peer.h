// A peer on the loopback address that writes whatever bytes it is given, as a faulty or hostile service
// would: framing, encodings and events that no server library would send.
//
//     RawPeer model;
//     model.will_answer({http_head(200, {{"Content-Type", "text/event-stream"}}), "data: {\"type\":", "…"});
//     ... a driver whose provider is model.url("/v1") ...
//     EXPECT_THAT(model.requests().at(0), HasSubstr("Accept-Encoding: "));
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace test {

/// An answer as it goes on the wire: each text in a write of its own, then the connection is closed.
using RawAnswer = std::vector<std::string>;

class RawPeer {
 public:
  /// Reads each request whole (head, and a body of the told length) before it answers.
  RawPeer();
  ~RawPeer();

  /// Adds to the script; each answer is given once, in order. A request beyond them gets status 500.
  void will_answer(RawAnswer answer);

  /// "http://127.0.0.1:<port>" followed by `path`.
  std::string url(const std::string& path = "") const;

  /// Every request so far, head and body as they arrived, in the order of arrival.
  std::vector<std::string> requests() const;

 private:
  struct Server;
  std::unique_ptr<Server> server_;
};

/// The status line, these headers and the blank line that ends them.
std::string http_head(int status, const std::vector<std::pair<std::string, std::string>>& headers = {});

/// A whole answer that tells its length.
std::string http_answer(int status, const std::string& content_type, const std::string& body,
                        std::vector<std::pair<std::string, std::string>> headers = {});

/// `bytes` compressed as a gzip member.
std::string gzipped(const std::string& bytes);

}  // namespace test
