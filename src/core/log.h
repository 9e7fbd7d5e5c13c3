// The logs that users and support read. Each entry goes into a ring of the last 500, to runtime.log, and to
// the page as the event "app-log". Logging never fails and any thread may do it.
//
// Every field is written as it reads: control characters, line and paragraph separators and direction marks
// become escapes ("\n", "\x1b", "\u2028"), in the ring as in the files, so that one entry is always one
// line, whatever a title, a name or a path that it carries holds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/files.h"
#include "base/json_fwd.h"

namespace lib {

struct LogEntry {
  /// Milliseconds since the epoch.
  std::int64_t ts = 0;
  std::string level;
  std::string source;
  std::string message;
};

/// `level` is "info", "warn" or "error".
void app_log(std::string_view level, std::string_view source, std::string_view message);

/// Records a change that the user made, once it has succeeded. The entry also goes to audit.log.
void audit_log(std::string_view action, std::string_view area, std::string_view detail);

/// The ring's entries, oldest first.
std::vector<LogEntry> snapshot_log_ring();
Json log_entries_to_json(const std::vector<LogEntry>& entries);

/// Empties the ring and logs that it did. The files keep their lines.
void clear_log_ring();

fs::path logs_dir();
fs::path runtime_log_path();

}  // namespace lib
