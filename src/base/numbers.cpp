#include "base/numbers.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace numbers {

std::string plain(double value) {
  if (value == 0) return "0";
  char digits[400];  // The longest is the smallest subnormal number, with 324 decimals.
  return {digits, std::to_chars(std::begin(digits), std::end(digits), value, std::chars_format::fixed).ptr};
}

std::string grouped(double value) {
  std::string digits = plain(std::round(value));
  const size_t sign = digits.starts_with('-');
  for (size_t at = digits.size(); at > sign + 3;) digits.insert(at -= 3, ",");
  return digits;
}

std::int64_t truncated(double value) {
  using Limits = std::numeric_limits<std::int64_t>;
  if (std::abs(value) >= 0x1p63) return value < 0 ? Limits::min() : Limits::max();
  return std::isnan(value) ? 0 : static_cast<std::int64_t>(value);
}

}  // namespace numbers
