#include "base/timestamp.h"

#include <ctime>

#include <fmt/core.h>

namespace timestamp {
namespace {

using namespace std::chrono;

std::tm calendar_of(Time time, decltype(gmtime_r) convert) {
  const std::time_t whole = floor<seconds>(time).time_since_epoch().count();
  std::tm calendar{};
  convert(&whole, &calendar);
  return calendar;
}

std::string format_calendar(const char* format, const std::tm& calendar) {
  char text[128];
  return {text, std::strftime(text, sizeof text, format, &calendar)};
}

std::string fraction_of(Time time) {
  const auto nanos = nanoseconds(time - floor<seconds>(time)).count();
  if (nanos == 0) return "";
  if (nanos % 1'000'000 == 0) return fmt::format(".{:03}", nanos / 1'000'000);
  if (nanos % 1'000 == 0) return fmt::format(".{:06}", nanos / 1'000);
  return fmt::format(".{:09}", nanos);
}

std::string rfc3339(Time time, const std::tm& calendar) {
  const long offset = std::abs(calendar.tm_gmtoff) / 60;
  return fmt::format("{}{}{}{:02}:{:02}", format_calendar("%Y-%m-%dT%H:%M:%S", calendar), fraction_of(time),
                     calendar.tm_gmtoff < 0 ? '-' : '+', offset / 60, offset % 60);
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

}  // namespace timestamp
