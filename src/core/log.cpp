#include "core/log.h"

#include <deque>
#include <mutex>

#include "base/json.h"
#include "base/text.h"
#include "base/timestamp.h"
#include "core/app_handle.h"
#include "core/secret_mask.h"
#include "platform/folders.h"

namespace lib {
namespace {

constexpr size_t RING_SIZE = 500;
constexpr std::uintmax_t ROTATE_AT_BYTES = std::uintmax_t{5} << 20;

std::mutex ring_mutex;
std::deque<LogEntry> ring;

/// Characters that would end a line or change how the rest reads: control characters, Unicode's line and
/// paragraph separators, and the marks that reverse the direction of text.
bool is_disguising(char32_t character) {
  return character < 0x20 || (character >= 0x7F && character <= 0x9F) || character == 0x2028 ||
         character == 0x2029 || (character >= 0x202A && character <= 0x202E) ||
         (character >= 0x2066 && character <= 0x2069);
}

/// The field with each such character written as an escape, so that an entry is always one line, whatever a
/// title or a path holds. A backslash stays as it is: details carry JSON texts, whose escapes read as they
/// are.
std::string visible(std::string_view field) {
  std::string shown;
  shown.reserve(field.size());
  for (size_t at = 0; at < field.size();) {
    const size_t start = at;
    const char32_t character = text::next_char(field, at);
    if (character == '\n') {
      shown += "\\n";
    } else if (character == '\r') {
      shown += "\\r";
    } else if (character == '\t') {
      shown += "\\t";
    } else if (!is_disguising(character)) {
      // As it stands, bytes that are no UTF-8 included.
      shown.append(field.substr(start, at - start));
    } else if (character < 0x80) {
      shown += fmt::format("\\x{:02x}", static_cast<unsigned>(character));
    } else {
      shown += fmt::format("\\u{:04x}", static_cast<unsigned>(character));
    }
  }
  return shown;
}

LogEntry entry_of(std::string_view level, std::string_view source, std::string_view message) {
  // A credential that a service quotes in its answer never reaches a log line, masked as in the error reports
  // and the call log.
  return {timestamp::millis(), visible(level), visible(source),
          visible(error_reporter::mask_secrets(message))};
}

template <class Object>
Object to_object(const LogEntry& entry) {
  return {{"ts", entry.ts}, {"level", entry.level}, {"source", entry.source}, {"message", entry.message}};
}

/// By characters; fmt would count a Hangul syllable as two columns.
std::string padded(std::string_view field, size_t width) {
  return std::string(field).append(width - std::min(width, text::char_count(field)), ' ');
}

std::string line_of(const LogEntry& entry, std::string_view level, size_t source_width) {
  const timestamp::Time time{std::chrono::milliseconds(entry.ts)};
  return fmt::format("{}.{:03} [{}] {} | {}\n", timestamp::format_local("%Y-%m-%d %H:%M:%S", time),
                     entry.ts % 1000, padded(level, 5), padded(entry.source, source_width), entry.message);
}

void append_to_runtime_log(const LogEntry& entry) {
  // Without the lock, the second of two threads that find the file full would move the fresh one over the
  // old generation.
  static std::mutex mutex;
  const std::lock_guard lock(mutex);
  const fs::path path = runtime_log_path();
  std::error_code error;
  if (fs::file_size(path, error) >= ROTATE_AT_BYTES && !error) fs::rename(path, path.native() + ".1", error);
  std::ignore = files::append(path, line_of(entry, entry.level, 24));
}

void record(const LogEntry& entry) {
  {
    const std::lock_guard lock(ring_mutex);
    ring.push_back(entry);
    if (ring.size() > RING_SIZE) ring.pop_front();
  }
  append_to_runtime_log(entry);
}

void tell_page(const LogEntry& entry) {
  if (AppHandle* app = app_handle()) app->emit("app-log", json::compact(to_object<OrderedJson>(entry)));
}

}  // namespace

void app_log(std::string_view level, std::string_view source, std::string_view message) {
  const LogEntry entry = entry_of(level, source, message);
  record(entry);
  tell_page(entry);
}

void audit_log(std::string_view action, std::string_view area, std::string_view detail) {
  const LogEntry entry =
      entry_of("audit", fmt::format("audit.{}", area), fmt::format("{}: {}", action, detail));
  record(entry);
  std::ignore = files::append(logs_dir() / "audit.log", line_of(entry, "AUDIT", 28));
  tell_page(entry);
}

std::vector<LogEntry> snapshot_log_ring() {
  const std::lock_guard lock(ring_mutex);
  return {ring.begin(), ring.end()};
}

Json log_entries_to_json(const std::vector<LogEntry>& entries) {
  Json list = Json::array();
  for (const LogEntry& entry : entries) list.push_back(to_object<Json>(entry));
  return list;
}

void clear_log_ring() {
  {
    const std::lock_guard lock(ring_mutex);
    ring.clear();
  }
  app_log("info", "app", "로그 버퍼 초기화");
}

fs::path logs_dir() {
  return folders::app_local() / "logs";
}

fs::path runtime_log_path() {
  return logs_dir() / "runtime.log";
}

}  // namespace lib
