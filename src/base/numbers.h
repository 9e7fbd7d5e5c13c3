// Numbers as people and prompts read them.
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace numbers {

/// The fewest digits that read back as the same number, never with an exponent: "3", "2.5", "0.001".
std::string plain(double value);

/// Rounded to a whole number, halves away from zero, and grouped in threes: "-1,234,568".
std::string grouped(double value);

/// With exactly `decimals` decimals, the whole part grouped in threes: "1,000.20" for 2.
std::string grouped_fixed(double value, int decimals);

/// A whole number grouped in threes: "-1,234,568", exact at any size.
std::string grouped_integer(std::int64_t value);

/// Without its fraction; the nearest limit when it does not fit, and 0 when it is no number.
std::int64_t truncated(double value);

/// The number that the whole text spells, in the base or format given to `std::from_chars`; none for an empty
/// text, any other character, or a number out of range.
template <class Number, class... Format>
std::optional<Number> parse(std::string_view text, Format... format) {
  Number number{};
  const auto [stop, error] = std::from_chars(text.begin(), text.end(), number, format...);
  if (error != std::errc() || stop != text.end()) return std::nullopt;
  return number;
}

}  // namespace numbers
