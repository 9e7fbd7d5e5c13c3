// The order of stored time stamps.
#pragma once

#include <cstdint>
#include <string_view>

namespace store {

/// How a stored time stamp is ordered: by the moment it names, whatever offset it was written with, so that
/// a record deleted in Seoul and one deleted a second later in London come in the order in which they were
/// deleted. Texts that name no moment come after every moment, in the order of their text; a missing stamp
/// reads as the empty text and comes last.
struct TimeKey {
  bool is_moment = false;
  std::int64_t nanoseconds = 0;
  std::string_view text;

  auto operator<=>(const TimeKey&) const = default;
};
TimeKey time_key(std::string_view stamp);

}  // namespace store
