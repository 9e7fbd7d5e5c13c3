#include "base/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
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

std::string grouped_exact(double value) {
  return grouped_fixed(value, decimal_places(value));
}

namespace {

/// digits × 10^exponent. The shortest text of a double has at most 17 digits, so the product of two fits.
struct Decimal {
  __int128 digits = 0;
  int exponent = 0;
};

/// The decimal that the shortest text of a finite `value` spells.
Decimal decimal_of(double value) {
  char text[32];
  const char* end = std::to_chars(std::begin(text), std::end(text), value, std::chars_format::scientific).ptr;
  Decimal decimal;
  const bool negative = text[0] == '-';
  const char* at = text + negative;
  for (; at != end && *at != 'e'; ++at) {
    if (*at == '.') continue;
    decimal.digits = decimal.digits * 10 + (*at - '0');
    if (at > text + negative + 1) --decimal.exponent;
  }
  decimal.exponent += parse<int>(std::string_view(at + 1, end).substr(at[1] == '+')).value_or(0);
  if (negative) decimal.digits = -decimal.digits;
  return decimal;
}

/// 10^38 is the largest power of ten that 128 bits hold.
constexpr int MAX_POWER = 38;

__int128 power_of_ten(int exponent) {
  __int128 power = 1;
  for (int i = 0; i < exponent; ++i) power *= 10;
  return power;
}

/// The whole number nearest to the decimal, halves away from zero. It must be below 2^63 in size.
double rounded(Decimal decimal) {
  if (decimal.exponent >= 0) return static_cast<double>(decimal.digits * power_of_ten(decimal.exponent));
  // Past 38 decimals, 34 digits come to less than a half.
  if (-decimal.exponent > MAX_POWER) return 0;
  const __int128 divisor = power_of_ten(-decimal.exponent);
  const __int128 half = divisor / 2;
  const __int128 magnitude = decimal.digits < 0 ? -decimal.digits : decimal.digits;
  const __int128 quotient = (magnitude + half) / divisor;
  const auto whole = static_cast<double>(quotient);
  return decimal.digits < 0 ? -whole : whole;
}

std::string digits_text(__int128 digits) {
  const bool negative = digits < 0;
  std::string text;
  for (__int128 rest = negative ? -digits : digits; text.empty() || rest != 0; rest /= 10)
    text.insert(text.begin(), static_cast<char>('0' + static_cast<int>(rest % 10)));
  return negative ? "-" + text : text;
}

Decimal product_of(double a, double b) {
  const Decimal left = decimal_of(a);
  const Decimal right = decimal_of(b);
  return {.digits = left.digits * right.digits, .exponent = left.exponent + right.exponent};
}

/// Doubles from 2^52 up hold no halves, and from 2^53 no odd numbers: there the double is the figure.
constexpr double WHOLE_FROM = 0x1p52;

bool is_worked_out(double value) {
  return std::isfinite(value) && std::abs(value) < WHOLE_FROM;
}

/// Most figures are whole won and whole units, whose product a double holds exactly: they need no decimals.
bool is_whole(double value) {
  return std::trunc(value) == value;
}

}  // namespace

int decimal_places(double value) {
  if (!std::isfinite(value)) return 0;
  return std::max(0, -decimal_of(value).exponent);
}

double rounded(double value) {
  if (!is_worked_out(value) || is_whole(value)) return value + 0;
  // `+ 0` turns the -0 of a small negative into 0, which would print as "-0".
  return rounded(decimal_of(value)) + 0;
}

double product(double a, double b) {
  const double machine = a * b;
  if (!is_worked_out(machine) || machine == 0 || (is_whole(a) && is_whole(b))) return machine;
  const Decimal exact = product_of(a, b);
  const std::string text = fmt::format("{}e{}", digits_text(exact.digits), exact.exponent);
  return parse<double>(text).value_or(machine);
}

double rounded_product(double a, double b) {
  const double machine = a * b;
  if (!is_worked_out(machine) || (is_whole(a) && is_whole(b))) return machine + 0;
  return rounded(product_of(a, b)) + 0;
}

std::int64_t truncated(double value) {
  using Limits = std::numeric_limits<std::int64_t>;
  if (std::abs(value) >= 0x1p63) return value < 0 ? Limits::min() : Limits::max();
  return std::isnan(value) ? 0 : static_cast<std::int64_t>(value);
}

}  // namespace numbers
