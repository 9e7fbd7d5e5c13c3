#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "base/descriptor.h"
#include "base/files.h"
#include "base/json.h"

namespace test {

/// A running tallydesk-drive in the test's sandbox. A second one after the first has ended is a restart.
/// Whatever goes against a call's expectation throws, and so fails the test; so does an unclean exit.
class Driver {
 public:
  struct Options {
    /// Laid over the build settings.
    Json settings = Json::object();
    /// Added to the environment, such as TALLYDESK_DRIVE_CLIPBOARD, PATH or TZ.
    std::map<std::string, std::string> environment;
    /// Whom it runs as, when not as the test itself: see `share_sandbox`.
    std::optional<uid_t> user;
    /// A program that starts the driver, with its arguments before the driver's own path, such as
    /// {"prlimit", "--as=500000000", "--"}. `pid` is then that program's.
    std::vector<std::string> run_under;
  };

  Driver() : Driver(Options()) {}
  explicit Driver(const Options& options);
  Driver(const Driver&) = delete;
  ~Driver();

  /// The answer of a command that must succeed.
  Json ok(const std::string& command, const Json& args = Json::object());

  /// The error text of a command that must fail.
  std::string error(const std::string& command, const Json& args = Json::object());

  /// Sends a command without waiting; `await` takes the id that this returns.
  std::int64_t send(const std::string& command, const Json& args = Json::object());
  void send_line(const std::string& line);
  Result<Json> await(std::int64_t id);

  /// Waits for the next address or path that the backend opens.
  std::string await_opened();

  /// What has been reported so far.
  const std::vector<std::string>& opened() const { return opened_; }
  const std::vector<std::string>& revealed() const { return revealed_; }
  const std::vector<Json>& log_events() const { return log_events_; }

  /// The audit entries so far, each as "audit.customer CREATE: name=...".
  std::vector<std::string> audit() const;

  /// The trace so far.
  std::string trace() const;

  pid_t pid() const { return pid_; }

  /// Ends the input and waits for the exit, taking in the remaining answers.
  void finish();

  /// Ends the input and waits for the exit, for a driver that is meant to fail: answers its exit code.
  int exit_code();

  /// Ends the process at once, as a crash would.
  void kill();

 private:
  /// Takes in one line; false at the end of the output.
  bool read_line();
  void take(Json message);

  pid_t pid_ = 0;
  /// The process's standard input and output.
  Descriptor channel_;
  std::string trace_path_;
  std::string unread_;
  std::int64_t last_id_ = 0;
  std::map<std::int64_t, Json> answers_;
  std::vector<std::string> opened_;
  size_t awaited_opens_ = 0;
  std::vector<std::string> revealed_;
  std::vector<Json> log_events_;
};

/// Options for a driver that may not read `file`, which becomes the test's alone. Root reads whatever it
/// likes, so a test that runs as root runs the driver as OTHER_USER, with the rest of the sandbox handed over
/// to it.
Driver::Options forbidding(const fs::path& file);

}  // namespace test
