/*
 * Runs an HTTPS server with a freshly made self-signed certificate on a thread of its own; the
 * constructor returns once the server is running.
 */
#include "support/untrusted_peer.h"

#include <cstdlib>
#include <thread>

#include <fmt/core.h>
#include <httplib.h>

namespace test {

struct UntrustedPeer::Server {
  // Loads both files from the working directory, so they must be made before a Server is.
  httplib::SSLServer https{"peer.crt", "peer.key"};
  int port = https.bind_to_any_port("127.0.0.1");
  // Declared last, so that it is destroyed, and thereby joined, before the server it runs.
  std::jthread listener;
};

UntrustedPeer::UntrustedPeer() {
  constexpr const char* MAKE_CERTIFICATE =
      "openssl req -x509 -newkey ed25519 -nodes -keyout peer.key -out peer.crt -subj /CN=peer "
      "-addext subjectAltName=IP:127.0.0.1 2>/dev/null";
  if (std::system(MAKE_CERTIFICATE) != 0) throw std::runtime_error("cannot make a certificate");

  server_ = std::make_unique<Server>();
  if (server_->port < 0) throw std::runtime_error("the peer cannot listen");
  server_->listener = std::jthread([&https = server_->https] { https.listen_after_bind(); });
  while (!server_->https.is_running()) std::this_thread::yield();
}

UntrustedPeer::~UntrustedPeer() {
  server_->https.stop();
}

std::string UntrustedPeer::url() const {
  return fmt::format("https://127.0.0.1:{}", server_->port);
}

}  // namespace test
