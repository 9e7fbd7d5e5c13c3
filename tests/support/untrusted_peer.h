#pragma once

#include <memory>
#include <string>

namespace test {

/// An HTTPS server on the loopback address whose certificate has the right name but no one to vouch for it.
/// It answers whoever connects anyway with status 404.
class UntrustedPeer {
 public:
  UntrustedPeer();
  ~UntrustedPeer();

  std::string url() const;

 private:
  struct Server;
  std::unique_ptr<Server> server_;
};

}  // namespace test
