// A process that has run out of file descriptors, for real.
#pragma once

#include <optional>
#include <string>

#include <sys/resource.h>
#include <sys/types.h>

namespace test {

/// Lowers the process's limit of open files to those that it has open, so that its next open fails with
/// "Too many open files", until `give_back` or the end of this object's life. It waits until the process
/// holds no TCP connection: one closed after that would free a descriptor below the limit. A descriptor
/// that the process closes meanwhile does the same, so each step that must fail takes its own.
class DescriptorsUsedUp {
 public:
  explicit DescriptorsUsedUp(pid_t process);
  DescriptorsUsedUp(const DescriptorsUsedUp&) = delete;
  ~DescriptorsUsedUp() { give_back(); }

  void give_back();

  /// Why a test cannot take a process's descriptors away in this build, or nothing when it can.
  static std::optional<std::string> why_not();

 private:
  pid_t process_;
  std::optional<rlimit> before_;
};

}  // namespace test
