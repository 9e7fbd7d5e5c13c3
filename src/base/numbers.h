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

/// Every decimal of the shortest text of `value`, the whole part grouped in threes: "1,234.56785", "0.00005".
std::string grouped_exact(double value);

/// How many decimals the shortest text of `value` has: 0 for 1000, 1 for 1000.2, 5 for 0.00005.
int decimal_places(double value);

// A figure that a person or a model wrote is the decimal that its shortest text spells, and money is worked
// out on those decimals: the double nearest to 0.285 is a hair below it, and 458,818,835,116.5 × 10^6 is past
// the doubles that hold every whole number, so rounding the double itself, or a scaled one, misses halves.

/// The whole number nearest to the decimal that the shortest text of `value` spells, halves away from zero:
/// 2.5 gives 3, -0.5 gives -1, 458818835116.5 gives 458818835117. A value past 2^52 is whole already.
double rounded(double value);

/// The double nearest to the exact product of the decimals that `a` and `b` spell: 0.285 × 100 gives 28.5.
double product(double a, double b);

/// That exact product, rounded to a whole number as `rounded` does.
double rounded_product(double a, double b);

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
