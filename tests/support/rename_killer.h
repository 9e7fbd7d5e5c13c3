// A crash at a chosen moment: the process is killed as it moves a file into place.
#pragma once

#include <string>

#include <sys/types.h>

#include "base/json_fwd.h"

namespace test {

/// Kills the process, as a crash would, when one of its threads makes its `nth` rename from now on: strace
/// attaches to every thread of it and to those it starts later, and counts each thread's renames apart.
class KilledAtRename {
 public:
  explicit KilledAtRename(pid_t process, int nth = 1);
  KilledAtRename(const KilledAtRename&) = delete;
  ~KilledAtRename();

  /// True once every thread is traced; false when strace gave up.
  bool attached() const;

 private:
  pid_t process_;
  pid_t tracer_ = 0;
};

class Driver;

/// Sends the call and kills the driver as it makes its `nth` rename from then on, expecting no answer.
/// False, with nothing sent, when strace cannot trace here.
bool kill_at_rename(Driver& app, int nth, const std::string& command, const Json& args);

}  // namespace test
