#pragma once

#include <string>
#include <string_view>

#include "base/text.h"

namespace office {

/// UTF-8, with U+FFFD for each half of a surrogate pair that stands alone.
inline std::string from_utf16(std::u16string_view units) {
  const auto is_high = [](char32_t unit) { return (unit & 0xFFFC00) == 0xD800; };
  const auto is_low = [](char32_t unit) { return (unit & 0xFFFC00) == 0xDC00; };
  std::string out;
  for (size_t at = 0; at < units.size(); ++at) {
    char32_t character = units[at];
    if (is_high(character) && at + 1 < units.size() && is_low(units[at + 1])) {
      character = 0x10000 + ((character & 0x3FF) << 10) + (units[++at] & 0x3FF);
    }
    text::append_char(out, is_high(character) || is_low(character) ? U'\uFFFD' : character);
  }
  return out;
}

}  // namespace office
