// The forms in which time is written down.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace timestamp {

using Time = std::chrono::system_clock::time_point;

inline Time now() {
  return std::chrono::system_clock::now();
}

/// Milliseconds since 1970-01-01 00:00 UTC.
std::int64_t millis(Time time = now());

/// RFC 3339 with a numeric offset and a fraction of 0, 3, 6 or 9 digits, so that stamps with one offset sort
/// as texts: "2025-03-04T05:06:07.123+00:00".
std::string utc(Time time = now());

/// The same in the machine's time zone: "2025-03-04T14:06:07.123+09:00".
std::string local(Time time = now());

/// The local time in the notation of strftime.
std::string format_local(const char* format, Time time = now());

/// The moment of an RFC 3339 time with its offset, "2025-03-04T05:06:07.123+00:00" or "…Z".
std::optional<Time> parse(std::string_view stamp);

/// The calendar day, in the machine's time zone, of a stored moment: "2025-03-04T23:30:00+00:00" is
/// "2025-03-05" in Seoul. A text that names no moment is taken as it is written: its first ten characters.
std::string local_day(std::string_view stamp);

}  // namespace timestamp
