// What every test file includes.
#pragma once

#include <optional>
#include <ostream>

#include <gmock/gmock.h>

#include "base/json.h"
#include "support/sandbox.h"

// Without this a JSON value would be printed as a container of itself.
NLOHMANN_JSON_NAMESPACE_BEGIN
inline void PrintTo(const Json& value, std::ostream* out) {
  *out << ::json::compact(value);
}
NLOHMANN_JSON_NAMESPACE_END

namespace test {

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;
using testing::StartsWith;

/// The error of a Result, or a text that no test expects.
template <class T>
std::string error_of(const Result<T>& result) {
  return result ? "(succeeded)" : result.error();
}

/// One member of each element.
inline std::vector<Json> each(const Json& elements, std::string_view key) {
  std::vector<Json> members;
  for (const Json& element : elements) members.push_back(json::member(element, key));
  return members;
}

/// Why a test cannot run its programs in that time zone ("Asia/Seoul"), or nothing when the system knows it.
inline std::optional<std::string> missing_time_zone(std::string_view zone) {
  if (fs::exists(fs::path("/usr/share/zoneinfo") / zone)) return std::nullopt;
  return fmt::format("the system has no data for the time zone {} (Debian's tzdata)", zone);
}

inline std::string repeated(std::string_view piece, size_t count) {
  std::string text;
  while (count-- > 0) text += piece;
  return text;
}

/// The text with each %XX written out, as a mailto: link carries it.
inline std::string percent_decoded(std::string_view text) {
  std::string decoded;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '%' && at + 2 < text.size()) {
      decoded += static_cast<char>(std::stoi(std::string(text.substr(at + 1, 2)), nullptr, 16));
      at += 2;
    } else {
      decoded += text[at];
    }
  }
  return decoded;
}

}  // namespace test
