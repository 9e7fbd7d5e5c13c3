// The forms in which time is written down.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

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

}  // namespace timestamp
