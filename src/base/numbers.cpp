#include "base/numbers.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <fmt/core.h>

namespace numbers {

std::string plain(double value) {
  if (value == 0) return "0";
  char digits[400];  // The longest is the smallest subnormal number, with 324 decimals.
  return {digits, std::to_chars(std::begin(digits), std::end(digits), value, std::chars_format::fixed).ptr};
}

namespace {

std::string in_threes(std::string digits) {
  const size_t sign = digits.starts_with('-');
  for (size_t at = digits.size(); at > sign + 3;) digits.insert(at -= 3, ",");
  return digits;
}

}  // namespace

std::string grouped(double value) {
  return in_threes(plain(std::round(value)));
}

std::string grouped_fixed(double value, int decimals) {
  if (decimals <= 0 || !std::isfinite(value)) return grouped(value);
  std::string digits = fmt::format("{:.{}f}", value, decimals);
  const size_t point = digits.find('.');
  return in_threes(digits.substr(0, point)) + digits.substr(point);
}

std::string grouped_integer(std::int64_t value) {
  return in_threes(std::to_string(value));
}

std::int64_t truncated(double value) {
  using Limits = std::numeric_limits<std::int64_t>;
  if (std::abs(value) >= 0x1p63) return value < 0 ? Limits::min() : Limits::max();
  return std::isnan(value) ? 0 : static_cast<std::int64_t>(value);
}

}  // namespace numbers
