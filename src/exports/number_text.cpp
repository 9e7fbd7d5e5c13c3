/*
 * Formats quantities and money, holding doubles to the range of a 64-bit integer before they are
 * printed.
 */
#include "exports/number_text.h"

#include <algorithm>
#include <cmath>

#include <fmt/core.h>

#include "base/numbers.h"
#include "exports/labels.h"

namespace exports {
namespace {

/// One more than the largest 64-bit integer, which no double can hold.
constexpr double LIMIT = 0x1p63;

// Covers NaN, which becomes 0, and the lower end, where minus infinity becomes -2^63. Callers
// handle the upper end first, by printing the largest integer as fixed text.
double within_limit(double value) {
  return std::isnan(value) ? 0 : std::max(value, -LIMIT);
}

}  // namespace

std::string format_quantity(double quantity) {
  return quantity >= LIMIT ? "9223372036854775807" : numbers::plain(within_limit(quantity));
}

std::string format_thousands(double amount) {
  return amount >= LIMIT ? "9,223,372,036,854,775,807" : numbers::grouped(within_limit(amount));
}

std::string format_money(std::string_view lang, std::string_view currency, std::int64_t amount) {
  const std::string number = numbers::grouped_integer(amount);
  return lang == KOREAN ? fmt::format("{}{}", number, currency) : fmt::format("{} {}", currency, number);
}

}  // namespace exports
