/*
 * Writes moments as RFC 3339 stamps and reads them back. For output, calendar_of breaks a moment
 * into calendar fields in UTC or local time, and rfc3339 adds the fraction and offset that
 * strftime is not asked for. For input, parse walks the stamp from left to right with small
 * readers that share one offset, then checks the ranges and converts to UTC.
 */
#include "base/timestamp.h"

#include <charconv>
#include <ctime>

#include <fmt/core.h>

#include "base/text.h"

namespace timestamp {
namespace {

using namespace std::chrono;

std::tm calendar_of(Time time, decltype(gmtime_r) convert) {
  // Rounds down, not towards zero: half a second before 1970 is second -1 with a fraction of .5,
  // which keeps fraction_of from going negative.
  const std::time_t whole = floor<seconds>(time).time_since_epoch().count();
  std::tm calendar{};
  convert(&whole, &calendar);
  return calendar;
}

std::string format_calendar(const char* format, const std::tm& calendar) {
  char text[128];
  // strftime returns 0 when the result and its closing null do not fit the buffer, so an overlong
  // format gives an empty string.
  return {text, std::strftime(text, sizeof text, format, &calendar)};
}

std::string fraction_of(Time time) {
  const auto nanos = nanoseconds(time - floor<seconds>(time)).count();
  if (nanos == 0) return "";
  // Takes the shortest group of three digits that loses nothing: 123,000,000 ns gives ".123" and
  // 123,456,000 ns gives ".123456".
  if (nanos % 1'000'000 == 0) return fmt::format(".{:03}", nanos / 1'000'000);
  if (nanos % 1'000 == 0) return fmt::format(".{:06}", nanos / 1'000);
  return fmt::format(".{:09}", nanos);
}

std::string rfc3339(Time time, const std::tm& calendar) {
  // The sign is written separately, so the division works on the magnitude: -12600 seconds is 210
  // minutes, "-03:30".
  const long offset = std::abs(calendar.tm_gmtoff) / 60;
  return fmt::format("{}{}{}{:02}:{:02}", format_calendar("%Y-%m-%dT%H:%M:%S", calendar), fraction_of(time),
                     calendar.tm_gmtoff < 0 ? '-' : '+', offset / 60, offset % 60);
}

/// Reads `digits` decimal digits at `at` and moves past them.
std::optional<int> read_number(std::string_view text, size_t& at, size_t digits) {
  // On failure at stays where it was. Signs and blanks are refused, as only the digits 0 to 9
  // pass.
  if (at + digits > text.size()) return std::nullopt;
  int value = 0;
  for (const char digit : text.substr(at, digits)) {
    if (digit < '0' || digit > '9') return std::nullopt;
    value = value * 10 + (digit - '0');
  }
  at += digits;
  return value;
}

bool read_char(std::string_view text, size_t& at, std::string_view allowed) {
  if (at >= text.size() || !allowed.contains(text[at])) return false;
  ++at;
  return true;
}

/// The offset east of UTC, from "Z", "+09:00" or "-07:00".
std::optional<minutes> read_offset(std::string_view text, size_t& at) {
  if (read_char(text, at, "Zz")) return minutes(0);
  if (at >= text.size()) return std::nullopt;
  // Looked up before read_char moves past it; a character that is neither sign is refused on the
  // next line.
  const int sign = text[at] == '-' ? -1 : 1;
  if (!read_char(text, at, "+-")) return std::nullopt;
  const auto hour = read_number(text, at, 2);
  if (!hour || !read_char(text, at, ":")) return std::nullopt;
  const auto minute = read_number(text, at, 2);
  if (!minute || *hour > 23 || *minute > 59) return std::nullopt;
  return minutes(sign * (*hour * 60 + *minute));
}

}  // namespace

std::int64_t millis(Time time) {
  return floor<milliseconds>(time).time_since_epoch().count();
}

std::string utc(Time time) {
  return rfc3339(time, calendar_of(time, gmtime_r));
}

std::string local(Time time) {
  return rfc3339(time, calendar_of(time, localtime_r));
}

std::string format_local(const char* format, Time time) {
  return format_calendar(format, calendar_of(time, localtime_r));
}

std::optional<Time> parse(std::string_view stamp) {
  size_t at = 0;
  const auto year = read_number(stamp, at, 4);
  if (!year || !read_char(stamp, at, "-")) return std::nullopt;
  const auto month = read_number(stamp, at, 2);
  if (!month || !read_char(stamp, at, "-")) return std::nullopt;
  const auto day = read_number(stamp, at, 2);
  if (!day || !read_char(stamp, at, "Tt ")) return std::nullopt;
  const auto hour = read_number(stamp, at, 2);
  if (!hour || !read_char(stamp, at, ":")) return std::nullopt;
  const auto minute = read_number(stamp, at, 2);
  if (!minute || !read_char(stamp, at, ":")) return std::nullopt;
  const auto second = read_number(stamp, at, 2);
  if (!second) return std::nullopt;

  nanoseconds fraction(0);
  if (read_char(stamp, at, ".")) {
    const size_t begin = at;
    while (at < stamp.size() && stamp[at] >= '0' && stamp[at] <= '9') ++at;
    if (at == begin) return std::nullopt;
    std::int64_t scale = 100'000'000;
    // The first digit is worth 100,000,000 ns, so ".5" is half a second. Digits after the ninth
    // are accepted but add nothing.
    for (const char digit : stamp.substr(begin, std::min<size_t>(at - begin, 9))) {
      fraction += nanoseconds((digit - '0') * scale);
      scale /= 10;
    }
  }
  const auto offset = read_offset(stamp, at);
  // The offset is mandatory, and anything left behind it makes the whole stamp invalid.
  if (!offset || at != stamp.size()) return std::nullopt;

  const year_month_day date{std::chrono::year(*year), std::chrono::month(*month), std::chrono::day(*day)};
  // ok() refuses days such as 2025-02-29. Second 60 is let through for leap seconds and lands on
  // the first second of the next minute.
  if (!date.ok() || *hour > 23 || *minute > 59 || *second > 60) return std::nullopt;
  // An offset east of UTC is ahead of it and so is subtracted: 14:06:07+09:00 becomes 05:06:07
  // UTC.
  const auto moment =
      sys_days(date) + hours(*hour) + minutes(*minute) + seconds(*second) + fraction - *offset;
  return time_point_cast<Time::duration>(moment);
}

std::string local_day(std::string_view stamp) {
  if (const std::optional<Time> moment = parse(stamp)) return format_local("%Y-%m-%d", *moment);
  // Counts characters, not bytes, so the cut cannot split a multi-byte character.
  return std::string(text::first_chars(stamp, 10));
}

}  // namespace timestamp
