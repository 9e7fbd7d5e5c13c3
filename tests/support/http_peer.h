// A real HTTP server on the loopback address, on which the stand-ins for outside services are built.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/json_fwd.h"

namespace test {

struct PeerRequest {
  std::string method;
  /// Path and query exactly as sent.
  std::string target;
  /// Decoded, without the query.
  std::string path;
  /// By lower-case name.
  std::map<std::string, std::string> headers;
  std::string body;

  /// Empty when the header is absent.
  std::string header(const std::string& name) const;
  /// Null when the body is not JSON.
  Json json() const;
};

struct PeerAnswer {
  int status = 200;
  std::string body;
  std::string content_type = "application/json";
  std::map<std::string, std::string> headers;
  /// Sends the body in chunks of this many bytes; 0 sends it whole.
  size_t chunk_bytes = 0;
  /// Drops the connection after the body, without the end that was promised.
  bool breaks_off = false;

  static PeerAnswer of_json(const Json& value, int status = 200);
};

/// Serves GET and POST on a free port, each request on its own thread, so a handler may wait.
class HttpPeer {
 public:
  using Handler = std::function<PeerAnswer(const PeerRequest&)>;

  explicit HttpPeer(Handler handler);
  /// On this address and port, as a local program that took a well-known port would be, or a site elsewhere
  /// (own_network.h); port 0 is any free one. Throws when the port is taken.
  HttpPeer(Handler handler, const std::string& address, int port);
  ~HttpPeer();

  /// "http://127.0.0.1:<port>", or the address given, followed by `path`.
  std::string url(const std::string& path = "") const;

  /// Every request so far, in the order of arrival.
  std::vector<PeerRequest> requests() const;

 private:
  struct Server;
  std::unique_ptr<Server> server_;
};

/// An address at which connections are refused.
inline const std::string DEAD_URL = "http://127.0.0.1:1";

}  // namespace test
