// A network share for real: a folder of this machine served by an sshd of the test's own, on a high port of
// the loopback address, and mounted through sshfs, as an office mounts the folder of its file server.
#pragma once

#include <string>

#include "base/files.h"

namespace test {

/// Serves the folder `served`, which it creates, and mounts it on `folder` for as long as it lives. Its
/// sshd has a host key, a user key and a configuration of its own in a folder beside `folder`, and lets only
/// the test's own user in, by that key. Needs root for FUSE and for sshd; a test that gets no share skips
/// with `why_not()`.
class NetworkShare {
 public:
  NetworkShare(const fs::path& served, const fs::path& folder);
  NetworkShare(const NetworkShare&) = delete;
  ~NetworkShare();

  explicit operator bool() const { return why_not_.empty(); }
  const std::string& why_not() const { return why_not_; }

 private:
  bool run(const std::vector<std::string>& command);
  bool start_server(const fs::path& served);

  fs::path folder_;
  fs::path own_;
  bool mounted_ = false;
  std::string why_not_;
};

}  // namespace test
